// FR_SCDLYMDX スケジュール年月指定 — the small window in which the calendar's month is typed
// as a year and a month. It opens on the current month; OK takes a valid month and closes,
// anything else is refused with a message and the typing stays for correction.
#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kvx {

class MonthPickerWindow : public QDialog {
    Q_OBJECT
public:
    explicit MonthPickerWindow(QWidget* parent = nullptr);

    // The first of the month taken with OK; nullopt until then.
    std::optional<QDate> chosenMonth() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeMonth();

    QLineEdit* FM_YEARXXXX;
    QLineEdit* FM_MONTHXXX;
    QPushButton* BT_OKXXXXXX;
    QPushButton* BT_CANCELXX;
    std::optional<QDate> m_chosen;
};

} // namespace kvx
