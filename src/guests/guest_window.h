// FR_USRMNTXX 顧客情報編集 — registers a new guest, or corrects or deletes the guest its
// caller names, and lists the guest's stays with their amounts. F5 saves (or deletes, after two
// questions, together with every stay), F12 closes and asks first when there are unsaved
// edits. After a save or delete the window is changed(). While a name field has the focus, the
// readings of the conversions the clerk commits are added to the kana field.
#pragma once

#include "forms/function_key_form.h"
#include "forms/record_mode.h"
#include "postal/address_search.h"
#include "guests/guest_record.h"

#include <QMap>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kvx {

class Grid;

class GuestWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    // The two lookups, as their buttons: postal code to address, address to postal code.
    // Enter in the postal code looks it up too.
    static constexpr int kAddressKey = 1;
    static constexpr int kPostNoKey = 2;

    // `guestId` is ignored in new mode.
    GuestWindow(RecordMode mode, const QString& guestId, QWidget* parent = nullptr);

    bool isEdited() const { return m_edited; }
    // As opened; a new guest is corrected from its first save on.
    RecordMode mode() const { return m_mode; }
    // The guest shown: empty in new mode until the first save gives it its ID.
    const QString& guestId() const { return m_guestId; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitGuestScreen();
    void LoadGuest();
    void showHistory();
    bool SaveGuest();
    bool DeleteGuest();
    void pressF5();
    void SearchAddressByPostNo();
    void SearchPostNoByAddress();
    // The prefecture and the rest of an entry found into the address fields.
    void showAddress(const AddressEntry& entry);
    GuestRecord typedGuest() const;
    void showGuest(const GuestRecord& guest);
    QWidget* fieldWidget(GuestField field) const;
    void nameFocusIn(QLineEdit* name);
    void nameFocusOut();

    QGroupBox* FM_RIYODATA;
    QLineEdit* TX_USERNAME[2];
    QLineEdit* TX_USERKANA;
    QLineEdit* TX_POSTNOXX;
    QComboBox* CB_USRADRS1;
    QLineEdit* TX_USRADRS2;
    QLineEdit* TX_USRADRS3;
    QLineEdit* TX_USRTELNO;
    QLineEdit* TX_USRFAXNO;
    QLineEdit* TX_KEITAINO;
    QLineEdit* TX_MAILADR1;
    QLineEdit* TX_MAILADR2;
    QComboBox* CB_DMSENDXX;
    QPushButton* BT_POSTSRCH;
    QPushButton* BT_ADRSSRCH;
    Grid* SP_RIREKIXX;

    RecordMode m_mode;
    QString m_guestId;
    bool m_edited = false;
    QString m_registerKept; // what the last delete kept of the register, to tell the user
    bool m_capturing = false;
    QString m_reading; // the reading caught while a name field has the focus
};

} // namespace kvx
