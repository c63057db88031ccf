#include "masters/code_list_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "masters/edit_guard.h"
#include "masters/master_messages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// What a name may hold; the save checks the width (10 full-width characters).
constexpr int kNameLength = 20;

} // namespace

CodeListWindow::CodeListWindow(const Texts& texts, QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(texts.formCode);
    setWindowTitle(texts.title);

    auto* note = new QLabel(texts.note, this);
    note->setObjectName(QStringLiteral("LB_") + texts.gridName.mid(3));
    m_grid = new Grid(this);
    m_grid->setObjectName(texts.gridName);
    defineColumns(*m_grid, {{QStringLiteral("コード"), CellType::number(1, 9999), 70},
                            {texts.nameHeader, CellType::text(kNameLength), 260}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_grid, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {2, QStringLiteral("行削除(F3)")},
                         {4, QStringLiteral("保存(F5)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &CodeListWindow::addRow);
    connect(functionButton(2), &QPushButton::clicked, this, &CodeListWindow::deleteRow);
    connect(functionButton(4), &QPushButton::clicked, this, [this] { save(true); });

    CenterForm(*this);
    setWindowState(Qt::WindowMaximized);
}

QString CodeListWindow::removalProblem(const CodeName&) const {
    return {};
}

void CodeListWindow::loadGrid() {
    m_grid->setMaxRows(0);
    m_stored = readList().value_or(QList<CodeName>());
    m_grid->setMaxRows(int(m_stored.size()));
    for (int row = 1; row <= m_stored.size(); ++row) {
        const CodeName& entry = m_stored.at(row - 1);
        SetCellText(*m_grid, Code, row, QString::number(entry.code));
        m_grid->setLocked(Code, row, true);
        SetCellText(*m_grid, Name, row, entry.name);
    }
    m_grid->setFocus();
    if (!m_stored.isEmpty())
        m_grid->setActiveCell(Name, 1);
}

QList<CodeName> CodeListWindow::shownList() const {
    QList<CodeName> list;
    for (int row = 1; row <= m_grid->MaxRows(); ++row)
        list.append({GetCellText(*m_grid, Code, row).toInt(), GetCellText(*m_grid, Name, row)});
    return list;
}

bool CodeListWindow::isEdited() const {
    return !SameCodeNames(shownList(), m_stored);
}

void CodeListWindow::addRow() {
    const int code = NextCode(shownList());
    const int row = m_grid->MaxRows() + 1;
    InsertGridRow(*m_grid, row, 1);
    SetCellText(*m_grid, Code, row, QString::number(code));
    m_grid->setLocked(Code, row, true);
    m_grid->setFocus();
    m_grid->setActiveCell(Name, row);
}

void CodeListWindow::deleteRow() {
    const int row = m_grid->activeRow();
    if (row < 1 || row > m_grid->MaxRows())
        return;
    // Gone from the list with the next save, which checks again what still names it.
    const QString problem = removalProblem(shownList().at(row - 1));
    if (!problem.isEmpty())
        showInputError(problem);
    else
        DeleteGridRow(*m_grid, row, 1);
    m_grid->setFocus();
}

bool CodeListWindow::save(bool tellSuccess) {
    if (!SaveAsked([&] { return saveList(shownList()); }, tellSuccess))
        return false;
    loadGrid();
    return true;
}

void CodeListWindow::closeEvent(QCloseEvent* event) {
    if (isEdited() && !ConfirmLeavingEdits([this] { return save(false); })) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
