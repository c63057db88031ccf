// The address of the stay's guest, under the header: 郵便番号 and 住所 (prefecture, town,
// house number and building). A new guest's is typed here, Enter in 郵便番号 looking the code
// up, and is registered with the guest when the stay is saved; a registered guest's is kept
// in the guest record and only shown here.
#pragma once

#include "stays/stay_header.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace kvx {

class FunctionKeyForm;

class StayGuestAddress : public QWidget {
    Q_OBJECT
public:
    StayGuestAddress(FunctionKeyForm& form, QWidget* parent);

    // Empty, for a new guest to type.
    void clear();
    // The registered guest's address as the guest record holds it, shown only.
    void showGuest(const QString& guestId);
    bool isOpen() const { return m_open; }
    // A new guest's address as typed into the header it belongs to.
    void writeInto(StayHeader& header) const;

    QLineEdit* postNo() const { return TX_POSTNOXX; }
    QLineEdit* last() const { return TX_USRADRS3; }

signals:
    void edited();

private:
    void setOpen(bool open);

    QLineEdit* TX_POSTNOXX;
    QComboBox* CB_USRADRS1;
    QLineEdit* TX_USRADRS2;
    QLineEdit* TX_USRADRS3;
    bool m_open = true;
};

} // namespace kvx
