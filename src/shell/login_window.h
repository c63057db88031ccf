// FR_LOGINXXX 旅館フロント会計システム　ログオン — checks a login ID and password against the
// staff table. OK (or Enter) logs in and closes with G_LOGINOK True; Cancel (or Esc, or the
// close box) closes with G_LOGINOK False. A wrong entry is told and may be retried at will.
// "パスワード変更" lets a clerk change their own password before logging in.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kvx {

// True when a staff row has this ID (NAME) and password (CheckStaffPassword); then
// G_LOGINID and G_LOGINNAME hold its NAME and KNAME. The ID's letter case does not count;
// the password's does, except for one taken over from an older database and not changed since.
// False also when the query failed.
bool CheckLogin(const QString& id, const QString& password);

class LoginWindow : public QDialog {
public:
    explicit LoginWindow(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void login();
    void cancel();
    // "パスワード変更": a clerk's own password changed (FR_PASSWORD); the login waits meanwhile.
    void changePassword();

    QLineEdit* TX_USERIDXX;
    QLineEdit* TX_PASSWORD;
    QPushButton* BT_OKXXXXXX;
    QPushButton* BT_CANCELXX;
    QPushButton* BT_PASSWORD;
};

} // namespace kvx
