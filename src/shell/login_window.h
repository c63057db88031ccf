// FR_LOGINXXX 旅館フロント会計システム　ログオン — checks a login ID and password against the
// staff table. OK (or Enter) logs in and closes with G_LOGINOK True; Cancel (or Esc, or the
// close box) closes with G_LOGINOK False. A wrong entry is told and may be retried at will.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kvx {

// True when a staff row has this ID (NAME) and password; then G_LOGINID and G_LOGINNAME
// hold its NAME and KNAME. Letter case does not count. False also when the query failed.
bool CheckLogin(const QString& id, const QString& password);

class FR_LOGINXXX : public QDialog {
public:
    explicit FR_LOGINXXX(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void login();
    void cancel();

    QLineEdit* TX_USERIDXX;
    QLineEdit* TX_PASSWORD;
    QPushButton* BT_OKXXXXXX;
    QPushButton* BT_CANCELXX;
};

} // namespace kvx
