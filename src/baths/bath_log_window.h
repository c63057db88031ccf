// FR_YOKUSOXX 浴槽の衛生管理記録 — one bath's day: its entries in a grid (time, free residual
// chlorine, change of water, cleaning, person) with what each shows against the bath's rules.
// The date starts today; PageUp and PageDown go a day back and on. F2 adds a row (the time
// now, the clerk logged in); F5 stores the new rows after the checks (the cursor put on the
// cell at fault, nothing written), asking first about a value outside the limits or an
// overdue change of water, each shown in red and named in the 注意 column. Stored entries
// are not edited. F8 previews the bath's month as printed. F12 and Esc ask before new rows
// are left behind.
#pragma once

#include "baths/bath_rows.h"
#include "forms/function_key_form.h"
#include "refusals/refusal_rows.h"

#include <QDate>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kvx {

class Grid;

class BathLogWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit BathLogWindow(QWidget* parent = nullptr);

    bool hasNewRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The bath on display (the new rows are its), nullptr when the inn has none.
    const Bath* chosenBath() const;
    // Shows the chosen bath's entries of the date typed; false when the date is no date.
    bool showDay();
    void stepDay(int days);
    void chooseBath();
    void addRow();
    // The entry of a grid row as typed; its chlorine nullopt when the cell is empty or no
    // number (`chlorineOk` says which).
    BathLogEntry typedEntry(int row, bool& chlorineOk) const;
    // Marks a row in red with its warnings named, or plain; the warnings.
    QStringList markRow(int row, const BathLogEntry& entry);
    void rowEdited(int row);
    // Asks before new rows are left (Yes saves them); true when the window may go on.
    bool leaveEdits();
    // The F5 save; `tellSuccess` false when the close question tells it instead.
    bool save(bool tellSuccess);
    bool refuseRow(int row, int col, const QString& problem);
    void print();

    QComboBox* CB_YOKUSOXX;
    QLineEdit* TX_HIDUKEXX;
    QLabel* LB_KIJUNXXX;
    Grid* SP_YOKUSOLG;

    QList<Bath> m_baths;
    QList<StaffMember> m_staff;
    int m_shownBath = 0;
    QDate m_day;
    std::optional<QDate> m_lastChange; // of the chosen bath before m_day
    int m_stored = 0;                  // the rows above the new ones
};

} // namespace kvx
