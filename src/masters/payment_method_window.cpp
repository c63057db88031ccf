#include "masters/payment_method_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "masters/edit_guard.h"
#include "masters/master_messages.h"
#include "masters/payment_method_rows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// What a name may hold; the save checks the width (10 full-width characters).
constexpr int kNameLength = 20;

} // namespace

PaymentMethodWindow::PaymentMethodWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_SIHARAIX"));
    setWindowTitle(QStringLiteral("支払方法マスタ"));

    auto* note = new QLabel(
        QStringLiteral("領収書の発行時に選ぶ支払方法です。コード1（現金）は削除できません。"),
        this);
    note->setObjectName(QStringLiteral("LB_SIHARAIX"));
    SP_SIHARAIX = new Grid(this);
    SP_SIHARAIX->setObjectName(QStringLiteral("SP_SIHARAIX"));
    defineColumns(*SP_SIHARAIX,
                  {{QStringLiteral("コード"), CellType::number(1, 9999), 70},
                   {QStringLiteral("支払方法名称"), CellType::text(kNameLength), 260}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(SP_SIHARAIX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {2, QStringLiteral("行削除(F3)")},
                         {4, QStringLiteral("保存(F5)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &PaymentMethodWindow::addRow);
    connect(functionButton(2), &QPushButton::clicked, this, &PaymentMethodWindow::deleteRow);
    connect(functionButton(4), &QPushButton::clicked, this, [this] { save(true); });

    CenterForm(*this);
    loadGrid();
    setWindowState(Qt::WindowMaximized);
}

void PaymentMethodWindow::loadGrid() {
    SP_SIHARAIX->setMaxRows(0);
    m_stored = ReadPaymentMethods().value_or(QList<PaymentMethod>());
    SP_SIHARAIX->setMaxRows(int(m_stored.size()));
    for (int row = 1; row <= m_stored.size(); ++row) {
        const PaymentMethod& method = m_stored.at(row - 1);
        SetCellText(*SP_SIHARAIX, Code, row, QString::number(method.code));
        SP_SIHARAIX->setLocked(Code, row, true); // history names a method by its code
        SetCellText(*SP_SIHARAIX, Name, row, method.name);
    }
    SP_SIHARAIX->setFocus();
    if (!m_stored.isEmpty())
        SP_SIHARAIX->setActiveCell(Name, 1);
}

QList<PaymentMethod> PaymentMethodWindow::shownMethods() const {
    QList<PaymentMethod> methods;
    for (int row = 1; row <= SP_SIHARAIX->MaxRows(); ++row)
        methods.append(
            {GetCellText(*SP_SIHARAIX, Code, row).toInt(), GetCellText(*SP_SIHARAIX, Name, row)});
    return methods;
}

bool PaymentMethodWindow::isEdited() const {
    return !SamePaymentMethods(shownMethods(), m_stored);
}

void PaymentMethodWindow::addRow() {
    const int code = NextPaymentMethodCode(shownMethods());
    const int row = SP_SIHARAIX->MaxRows() + 1;
    InsertGridRow(*SP_SIHARAIX, row, 1);
    SetCellText(*SP_SIHARAIX, Code, row, QString::number(code));
    SP_SIHARAIX->setLocked(Code, row, true);
    SP_SIHARAIX->setFocus();
    SP_SIHARAIX->setActiveCell(Name, row);
}

void PaymentMethodWindow::deleteRow() {
    const int row = SP_SIHARAIX->activeRow();
    if (row < 1 || row > SP_SIHARAIX->MaxRows())
        return;
    // Gone from the list with the next save; receipts already paid so keep their name.
    const QString problem = PaymentMethodRemovalProblem(shownMethods().at(row - 1));
    if (!problem.isEmpty())
        showInputError(problem);
    else
        DeleteGridRow(*SP_SIHARAIX, row, 1);
    SP_SIHARAIX->setFocus();
}

bool PaymentMethodWindow::save(bool tellSuccess) {
    if (!confirmSave())
        return false;
    const std::optional<QString> refused = SavePaymentMethods(shownMethods());
    if (!refused)
        return false; // the session told why
    if (!refused->isEmpty()) {
        showInputError(*refused);
        return false;
    }
    if (tellSuccess)
        showSaved();
    loadGrid();
    return true;
}

void PaymentMethodWindow::closeEvent(QCloseEvent* event) {
    if (isEdited() && !ConfirmLeavingEdits([this] { return save(false); })) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
