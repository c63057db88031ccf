#include "masters/staff_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "forms/grid_printing.h"
#include "forms/modal.h"
#include "forms/password_dialog.h"
#include "grid/grid.h"
#include "masters/edit_guard.h"
#include "masters/master_messages.h"
#include "masters/staff_rows.h"
#include "messages/message_box.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

const QString kAuthorities = QStringLiteral("一般\t特権");

// Text limits of the columns of T_KVX_SYAIN.
constexpr int kIdLength = 20;
constexpr int kNameLength = 50;
constexpr int kMailLength = 100;

} // namespace

StaffWindow::StaffWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_MSTSYAIN"));
    setWindowTitle(QStringLiteral("利用ユーザマスタ"));

    LB_TITLEXXX = new QLabel(QStringLiteral("社員一覧"), this);
    LB_TITLEXXX->setObjectName(QStringLiteral("LB_TITLEXXX"));
    SP_SYAINXXX = new Grid(this);
    SP_SYAINXXX->setObjectName(QStringLiteral("SP_SYAINXXX"));
    defineColumns(
        *SP_SYAINXXX,
        {{QStringLiteral("削除"), CellType::checkBox(), 45},
         {QStringLiteral("利用者ID"), CellType::text(kIdLength, InputMode::HalfWidth), 110},
         {QStringLiteral("利用名（漢字）"), CellType::text(kNameLength), 150},
         {QStringLiteral("権限"), CellType::comboBox(), 70},
         {QStringLiteral("メールアドレス１"), CellType::text(kMailLength, InputMode::HalfWidth),
          170},
         {QStringLiteral("メールアドレス２"), CellType::text(kMailLength, InputMode::HalfWidth),
          170}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB_TITLEXXX);
    layout->addWidget(SP_SYAINXXX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {3, QStringLiteral("削除(F4)")},
                         {4, QStringLiteral("保存(F5)")},
                         {5, QStringLiteral("パスワード(F6)")},
                         {7, QStringLiteral("印刷(F8)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &StaffWindow::addRow);
    connect(functionButton(3), &QPushButton::clicked, this, &StaffWindow::deleteMarked);
    connect(functionButton(4), &QPushButton::clicked, this, [this] { save(true); });
    connect(functionButton(5), &QPushButton::clicked, this, &StaffWindow::setPassword);
    connect(functionButton(7), &QPushButton::clicked, this, &StaffWindow::print);
    // Marking a row for deletion is no edit of the data.
    connect(SP_SYAINXXX, &Grid::textChanged, this, [this](int col, int) {
        if (col != Delete)
            m_edited = true;
    });
    connect(SP_SYAINXXX, &Grid::comboSelChanged, this, [this] { m_edited = true; });

    CenterForm(*this);
    loadGrid();
    setWindowState(Qt::WindowMaximized);
}

void StaffWindow::prepareRow(int row) {
    SP_SYAINXXX->setComboList(Authority, row, kAuthorities);
}

void StaffWindow::loadGrid() {
    SP_SYAINXXX->setMaxRows(0);
    const std::optional<QList<StaffRow>> staff = storedStaff();
    if (!staff)
        return;
    // Every account, however many.
    for (int row = 1; row <= staff->size(); ++row) {
        const StaffRow& account = staff->at(row - 1);
        SP_SYAINXXX->setMaxRows(row);
        prepareRow(row);
        SetCellText(*SP_SYAINXXX, Delete, row, QStringLiteral("0"));
        SetCellText(*SP_SYAINXXX, LoginId, row, account.loginId);
        SP_SYAINXXX->setLocked(LoginId, row, true);
        SetCellText(*SP_SYAINXXX, DisplayName, row, account.displayName);
        SP_SYAINXXX->setTypeComboBoxCurSel(Authority, row, account.authority);
        SetCellText(*SP_SYAINXXX, Mail1, row, account.mail1);
        SetCellText(*SP_SYAINXXX, Mail2, row, account.mail2);
    }
}

void StaffWindow::addRow() {
    const int row = SP_SYAINXXX->MaxRows() + 1;
    InsertGridRow(*SP_SYAINXXX, row, 1);
    prepareRow(row);
    SP_SYAINXXX->setFocus();
    SP_SYAINXXX->setActiveCell(LoginId, row);
}

QList<StaffRow> StaffWindow::gridRows() const {
    QList<StaffRow> rows;
    for (int row = 1; row <= SP_SYAINXXX->MaxRows(); ++row) {
        rows.append({GetCellText(*SP_SYAINXXX, LoginId, row),
                     GetCellText(*SP_SYAINXXX, DisplayName, row),
                     SP_SYAINXXX->TypeComboBoxCurSel(Authority, row),
                     GetCellText(*SP_SYAINXXX, Mail1, row), GetCellText(*SP_SYAINXXX, Mail2, row)});
    }
    return rows;
}

bool StaffWindow::save(bool tellSuccess) {
    if (!confirmSave())
        return false;
    const QList<StaffRow> rows = gridRows();
    if (const QString problem = staffSaveProblem(rows); !problem.isEmpty()) {
        showInputError(problem);
        return false;
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return false;
    switch (saveStaff(transaction, rows, CurrentStamp())) {
    case StaffSave::Saved:
        break;
    case StaffSave::NoPassword:
        showInputError(QStringLiteral("パスワードを保存できませんでした。"));
        return false;
    case StaffSave::Failed:
        return false;
    }
    if (!transaction.commit())
        return false;
    if (tellSuccess)
        showSaved();
    loadGrid();
    m_edited = false;
    return true;
}

void StaffWindow::deleteMarked() {
    if (showMessage(QStringLiteral("選択データを削除してもよろしいですか"), MsgButtons::OkCancel,
                    MsgIcon::Information, SYSTEM_TITLE, kCancelPreselected) != MsgResult::Ok)
        return;
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    bool marked = false;
    for (int row = 1; row <= SP_SYAINXXX->MaxRows(); ++row) {
        if (GetCellText(*SP_SYAINXXX, Delete, row) != u'1')
            continue;
        marked = true;
        // A row never saved has no account to delete, yet counts as marked.
        const QString id = GetCellText(*SP_SYAINXXX, LoginId, row);
        if (!id.trimmed().isEmpty() && !transaction.exec(staffDeleteSql(id)))
            return;
    }
    if (!marked) {
        showInputError(QStringLiteral("削除対象が未選択です。"));
        transaction.rollback();
        return;
    }
    if (!transaction.commit())
        return;
    showMessage(QStringLiteral("正常に削除されました。"), MsgButtons::Ok, MsgIcon::Information);
    loadGrid();
}

void StaffWindow::setPassword() {
    const int row = SP_SYAINXXX->activeRow();
    const bool stored =
        row >= 1 && row <= SP_SYAINXXX->MaxRows() && SP_SYAINXXX->isLocked(LoginId, row);
    if (!stored) {
        // An added row has no account until it is saved.
        showInputError(
            QStringLiteral("パスワードを設定する登録済みの利用者の行を選択してください。"));
        return;
    }
    // Only this account's password is written: the grid and its edits stay as they are.
    PasswordDialog dialog(PasswordDialog::Mode::SetPassword,
                          GetCellText(*SP_SYAINXXX, LoginId, row), this);
    showModal(dialog);
}

void StaffWindow::print() {
    if (PrintGridViaSpreadsheet(*SP_SYAINXXX, QStringLiteral("FR_MSTSYAIN")))
        showMessage(QStringLiteral("印刷処理を終了しました。"), MsgButtons::Ok,
                    MsgIcon::Information);
}

void StaffWindow::closeEvent(QCloseEvent* event) {
    if (m_edited && !ConfirmLeavingEdits([this] { return save(false); })) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
