#include "forms/password_dialog.h"

#include "data/blank_trim.h"
#include "forms/form_layout.h"
#include "forms/select_on_focus.h"
#include "messages/message_box.h"
#include "zulcom/staff_passwords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

QLineEdit* namedEdit(const QString& name, QWidget* parent, bool masked) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    }
    return edit;
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

PasswordDialog::PasswordDialog(Mode mode, const QString& id, QWidget* parent)
    : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("FR_PASSWORD"));
    setWindowTitle(SYSTEM_TITLE + QStringLiteral("　パスワード変更"));
    const bool own = mode == Mode::OwnPassword;

    auto* label1 =
        new QLabel(own ? QStringLiteral("ユーザID、現在のパスワードおよび新しいパスワード"
                                        "を入力してください")
                       : QStringLiteral("新しいパスワードを２回入力してください"),
                   this);
    label1->setObjectName(QStringLiteral("Label1"));
    TX_USERIDXX = namedEdit(QStringLiteral("TX_USERIDXX"), this, false);
    TX_USERIDXX->setText(id);
    TX_USERIDXX->setReadOnly(!own);
    TX_PASSWORD = namedEdit(QStringLiteral("TX_PASSWORD"), this, true);
    TX_NEWPASS1 = namedEdit(QStringLiteral("TX_NEWPASS1"), this, true);
    TX_NEWPASS2 = namedEdit(QStringLiteral("TX_NEWPASS2"), this, true);
    BT_OKXXXXXX = namedButton(QStringLiteral("BT_OKXXXXXX"), QStringLiteral("OK"), this);
    BT_CANCELXX = namedButton(QStringLiteral("BT_CANCELXX"), QStringLiteral("ｷｬﾝｾﾙ"), this);

    auto* fields = new QGridLayout;
    const auto addRow = [&](int row, const QString& caption, QLineEdit* edit) {
        auto* label = new QLabel(caption, this);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        return label;
    };
    addRow(0, QStringLiteral("ユーザID"), TX_USERIDXX);
    QLabel* currentLabel = addRow(1, QStringLiteral("現在のパスワード"), TX_PASSWORD);
    addRow(2, QStringLiteral("新しいパスワード"), TX_NEWPASS1);
    addRow(3, QStringLiteral("新しいパスワード（確認）"), TX_NEWPASS2);
    // Setting a password in the master asks for no current one.
    currentLabel->setVisible(own);
    TX_PASSWORD->setVisible(own);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BT_OKXXXXXX);
    buttons->addWidget(BT_CANCELXX);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    for (QWidget* control :
         {static_cast<QWidget*>(TX_USERIDXX), static_cast<QWidget*>(TX_PASSWORD),
          static_cast<QWidget*>(TX_NEWPASS1), static_cast<QWidget*>(TX_NEWPASS2),
          static_cast<QWidget*>(BT_OKXXXXXX), static_cast<QWidget*>(BT_CANCELXX)})
        control->installEventFilter(this);
    connect(BT_OKXXXXXX, &QPushButton::clicked, this, &PasswordDialog::confirm);
    connect(BT_CANCELXX, &QPushButton::clicked, this, &QDialog::reject);

    resize(440, 210);
    CenterForm(*this);
    if (!own)
        TX_USERIDXX->setFocusPolicy(Qt::NoFocus);
    QLineEdit* first = !own ? TX_NEWPASS1 : id.isEmpty() ? TX_USERIDXX : TX_PASSWORD;
    first->setFocus();
}

QLineEdit* PasswordDialog::nextField(const QObject* field) const {
    const QList<QLineEdit*> order =
        m_mode == Mode::OwnPassword
            ? QList<QLineEdit*>{TX_USERIDXX, TX_PASSWORD, TX_NEWPASS1, TX_NEWPASS2}
            : QList<QLineEdit*>{TX_NEWPASS1, TX_NEWPASS2};
    const qsizetype at = order.indexOf(field);
    return at >= 0 && at + 1 < order.size() ? order[at + 1] : nullptr;
}

bool PasswordDialog::eventFilter(QObject* watched, QEvent* event) {
    SelectAllOnFocusIn(watched, event);
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves on to the next field; in the last one (or on OK) it confirms.
            if (watched == BT_CANCELXX)
                reject();
            else if (QLineEdit* next = nextField(watched))
                next->setFocus();
            else
                confirm();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordDialog::keyPressEvent(QKeyEvent* event) {
    if (eventFilter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void PasswordDialog::refuse(const QString& message, QLineEdit* field) {
    showMessage(message, MsgButtons::Ok, MsgIcon::Exclamation);
    field->setFocus();
    field->selectAll();
}

void PasswordDialog::confirm() {
    QString name = TX_USERIDXX->text();
    if (m_mode == Mode::OwnPassword) {
        const std::optional<StaffAccount> account =
            CheckStaffPassword(TX_USERIDXX->text(), TX_PASSWORD->text());
        if (!account) {
            refuse(QStringLiteral("ユーザーIDまたは現在のパスワードに誤りがあります。"),
                   TX_PASSWORD);
            return;
        }
        name = account->name;
    }
    // The login drops the blanks around a password: so are they here.
    const QString password = TrimBlanks(TX_NEWPASS1->text());
    if (password.isEmpty()) {
        refuse(QStringLiteral("新しいパスワードを入力してください。"), TX_NEWPASS1);
        return;
    }
    if (password != TrimBlanks(TX_NEWPASS2->text())) {
        TX_NEWPASS2->clear();
        refuse(QStringLiteral("新しいパスワードと確認用のパスワードが一致しません。"), TX_NEWPASS1);
        return;
    }
    if (!StoreStaffPassword(name, password))
        return;
    m_changedId = name;
    showMessage(QStringLiteral("パスワードを変更しました。"), MsgButtons::Ok, MsgIcon::Information);
    accept();
}

} // namespace kvx
