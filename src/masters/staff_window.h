// FR_MSTSYAIN 利用ユーザマスタ — the staff accounts of T_KVX_SYAIN: who may log in and who can
// be named in charge of a stay. Rows are added with F2, marked accounts deleted with F4, the
// grid saved with F5 and printed with F8; F12 asks before unsaved edits are left behind.
// Passwords are never shown: F6 sets a new one for the account of the current row.
#pragma once

#include "forms/function_key_form.h"
#include "masters/staff_rows.h"

class QLabel;

namespace kvx {

class Grid;

class StaffWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit StaffWindow(QWidget* parent = nullptr);

    bool isEdited() const { return m_edited; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Column { Delete = 1, LoginId, DisplayName, Authority, Mail1, Mail2 };

    void loadGrid();
    void addRow();
    void deleteMarked();
    // The F5 save; `tellSuccess` false when the close question tells it instead.
    bool save(bool tellSuccess);
    QList<StaffRow> gridRows() const;
    void print();
    // F6: a new password for the account of the current row, typed twice (FR_PASSWORD).
    void setPassword();
    void prepareRow(int row);

    QLabel* LB_TITLEXXX;
    Grid* SP_SYAINXXX;
    bool m_edited = false;
};

} // namespace kvx
