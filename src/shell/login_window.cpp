#include "login_window.h"

#include "forms/form_layout.h"
#include "forms/modal.h"
#include "forms/password_dialog.h"
#include "forms/select_on_focus.h"
#include "messages/message_box.h"
#include "zulcom/session_state.h"
#include "zulcom/staff_passwords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvx {

bool CheckLogin(const QString& id, const QString& password) {
    const std::optional<StaffAccount> account = CheckStaffPassword(id, password);
    if (!account)
        return false;
    G_LOGINID = account->name;
    G_LOGINNAME = account->displayName;
    return true;
}

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FR_LOGINXXX"));
    setWindowTitle(SYSTEM_TITLE + QStringLiteral("　ログオン"));

    auto* label1 = new QLabel(QStringLiteral("ユーザIDおよびパスワードを入力してください"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    TX_USERIDXX = new QLineEdit(this);
    TX_USERIDXX->setObjectName(QStringLiteral("TX_USERIDXX"));
    TX_PASSWORD = new QLineEdit(this);
    TX_PASSWORD->setObjectName(QStringLiteral("TX_PASSWORD"));
    TX_PASSWORD->setEchoMode(QLineEdit::Password);
    TX_PASSWORD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    BT_OKXXXXXX = new QPushButton(QStringLiteral("OK"), this);
    BT_OKXXXXXX->setObjectName(QStringLiteral("BT_OKXXXXXX"));
    BT_CANCELXX = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    BT_CANCELXX->setObjectName(QStringLiteral("BT_CANCELXX"));
    BT_PASSWORD = new QPushButton(QStringLiteral("パスワード変更"), this);
    BT_PASSWORD->setObjectName(QStringLiteral("BT_PASSWORD"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("ユーザID"), this), 0, 0);
    fields->addWidget(TX_USERIDXX, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("パスワード"), this), 1, 0);
    fields->addWidget(TX_PASSWORD, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_PASSWORD);
    buttons->addStretch();
    buttons->addWidget(BT_OKXXXXXX);
    buttons->addWidget(BT_CANCELXX);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Enter and Esc are the window's keys, whichever control has the focus.
    for (QWidget* control : {static_cast<QWidget*>(TX_USERIDXX), static_cast<QWidget*>(TX_PASSWORD),
                             static_cast<QWidget*>(BT_OKXXXXXX), static_cast<QWidget*>(BT_CANCELXX),
                             static_cast<QWidget*>(BT_PASSWORD)})
        control->installEventFilter(this);
    BT_OKXXXXXX->setAutoDefault(false);
    BT_CANCELXX->setAutoDefault(false);
    BT_PASSWORD->setAutoDefault(false);
    connect(BT_OKXXXXXX, &QPushButton::clicked, this, &LoginWindow::login);
    connect(BT_CANCELXX, &QPushButton::clicked, this, &LoginWindow::cancel);
    connect(BT_PASSWORD, &QPushButton::clicked, this, &LoginWindow::changePassword);

    resize(420, 170);
    CenterForm(*this);
    TX_USERIDXX->clear();
    TX_PASSWORD->clear();
    G_LOGINOK = false; // also what the close box leaves
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    SelectAllOnFocusIn(watched, event);
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // From the ID on to the password; from the password, the login.
            if (watched == TX_USERIDXX) {
                TX_PASSWORD->setFocus();
                return true;
            }
            login();
            return true;
        case Qt::Key_Escape:
            cancel();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::keyPressEvent(QKeyEvent* event) {
    if (eventFilter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void LoginWindow::login() {
    G_LOGINOK = CheckLogin(TX_USERIDXX->text(), TX_PASSWORD->text());
    if (G_LOGINOK) {
        accept();
        return;
    }
    showMessage(QStringLiteral("ユーザーIDまたはパスワードに誤りがあります。"), MsgButtons::Ok,
                MsgIcon::Critical);
    TX_USERIDXX->setFocus();
    TX_USERIDXX->selectAll();
}

void LoginWindow::changePassword() {
    PasswordDialog dialog(PasswordDialog::Mode::OwnPassword, TX_USERIDXX->text(), this);
    if (showModal(dialog) != QDialog::Accepted)
        return;
    // Ready for the login with the new password.
    TX_USERIDXX->setText(dialog.changedId());
    TX_PASSWORD->clear();
    TX_PASSWORD->setFocus();
}

void LoginWindow::cancel() {
    G_LOGINOK = false;
    reject();
}

} // namespace kvx
