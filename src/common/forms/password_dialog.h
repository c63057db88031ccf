// FR_PASSWORD パスワード変更 — a new password for a staff account, typed twice, masked. From
// the login window a clerk changes their own: login ID and current password first. From the
// staff master the password of the chosen account is set: its ID is given and shown only.
// OK (or Enter in the last field) checks and stores; a refusal is told and the entries may be
// corrected. Cancel (or Esc, or the close box) stores nothing. A stored password is never
// shown: every password field starts empty.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kvx {

class PasswordDialog : public QDialog {
public:
    enum class Mode {
        OwnPassword, // the ID (offered, editable) and the current password are asked
        SetPassword, // for the account `id`, no current password
    };
    PasswordDialog(Mode mode, const QString& id, QWidget* parent = nullptr);

    // The stored login ID whose password was changed (after Accepted).
    const QString& changedId() const { return m_changedId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();
    // The field after `field` among the visible ones; null after the last.
    QLineEdit* nextField(const QObject* field) const;
    void refuse(const QString& message, QLineEdit* field);

    Mode m_mode;
    QString m_changedId;
    QLineEdit* TX_USERIDXX;
    QLineEdit* TX_PASSWORD;
    QLineEdit* TX_NEWPASS1;
    QLineEdit* TX_NEWPASS2;
    QPushButton* BT_OKXXXXXX;
    QPushButton* BT_CANCELXX;
};

} // namespace kvx
