// FR_USERSRCH 顧客情報管理 — finds guests by the beginning of their surname, kana and
// telephone number and opens the guest window on them: F1 new, F2 (or a double click)
// correct, F4 delete, F3 search, F8 the guest list printout, F12 back. When the guest
// window changed data, the search runs again.
#pragma once

#include "forms/function_key_form.h"
#include "forms/record_mode.h"

class QLineEdit;

namespace kvx {

class Grid;

class GuestSearchWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit GuestSearchWindow(QWidget* parent = nullptr);

private:
    void InitUserList();
    bool SearchGuests();
    void openGuest(RecordMode mode, const QString& guestId);
    void openSelected(RecordMode mode, const QString& notSelected);

    QLineEdit* TX_USRSIMEI;
    QLineEdit* TX_USRKANAX;
    QLineEdit* TX_USRTELNO;
    Grid* SP_USERLIST;
};

} // namespace kvx
