#include "masters/usage_class_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "masters/master_messages.h"
#include "zulcom/save_transaction.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum Column { ColId = 1, ColSubId, ColName, ColLower, ColUpper, ColBathTax };

constexpr int kSaveKey = 4;
constexpr qint64 kLargestKey = 999999999;
constexpr qint64 kLargestAmount = 999999999;

} // namespace

UsageClassWindow::UsageClassWindow(QWidget* parent)
    : FunctionKeyForm(parent), LB_NOTEXXXX(new QLabel(this)), SP_SOKYAKUX(new Grid(this)) {
    setObjectName(QStringLiteral("FR_SOKYAKUX"));
    setWindowTitle(QStringLiteral("入湯税区分マスタ"));

    LB_NOTEXXXX->setObjectName(QStringLiteral("LB_NOTEXXXX"));
    LB_NOTEXXXX->setText(
        QStringLiteral("入湯税を徴収されない運用とされる場合、全てのデータについて、"
                       "「入湯税額」に0円を設定してください。"));
    LB_NOTEXXXX->setWordWrap(true);

    SP_SOKYAKUX->setObjectName(QStringLiteral("SP_SOKYAKUX"));
    defineColumns(*SP_SOKYAKUX,
                  {
                      {QStringLiteral("ID"), CellType::number(0, kLargestKey), 70},
                      {QStringLiteral("SUBID"), CellType::number(0, kLargestKey), 70},
                      {QStringLiteral("利用区分"), CellType::text(50), 220},
                      {QStringLiteral("利用金額下限"), CellType::currency(0, kLargestAmount), 120},
                      {QStringLiteral("利用金額上限"), CellType::currency(0, kLargestAmount), 120},
                      {QStringLiteral("入湯税額"), CellType::currency(), 100},
                  });

    setFunctionCaptions(
        {{kSaveKey, QStringLiteral("保存(F5)")}, {kCloseKey, QStringLiteral("終了(F12)")}});
    connect(functionButton(kSaveKey), &QPushButton::clicked, this, &UsageClassWindow::save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB_NOTEXXXX);
    layout->addWidget(SP_SOKYAKUX, 1);
    layout->addWidget(functionKeyBar());

    resize(760, 480);
    CenterForm(*this);
    load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void UsageClassWindow::load() {
    Grid& grid = *SP_SOKYAKUX;
    const std::optional<QList<UsageClassRow>> rows = storedUsageClassRows();
    grid.setMaxRows(std::max(kGridRows, rows ? int(rows->size()) : 0));
    if (!rows)
        return;
    for (int row = 1; row <= rows->size(); ++row) {
        const UsageClassRow& stored = rows->at(row - 1);
        const QString* const cells[] = {&stored.id,    &stored.subId, &stored.name,
                                        &stored.lower, &stored.upper, &stored.bathTax};
        for (int col = ColId; col <= ColBathTax; ++col)
            SetCellText(grid, col, row, *cells[col - 1]);
    }
}

QList<UsageClassRow> UsageClassWindow::gridRows() const {
    const Grid& grid = *SP_SOKYAKUX;
    QList<UsageClassRow> rows;
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        rows.append({GetCellText(grid, ColId, row), GetCellText(grid, ColSubId, row),
                     GetCellText(grid, ColName, row), GetCellText(grid, ColLower, row),
                     GetCellText(grid, ColUpper, row), GetCellText(grid, ColBathTax, row)});
    }
    return rows;
}

void UsageClassWindow::save() {
    if (!confirmSave())
        return;
    const QList<UsageClassRow> rows = gridRows();
    if (const QString problem = usageClassSaveProblem(rows); !problem.isEmpty()) {
        showInputError(problem);
        return;
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    for (const QString& sql : usageClassSaveStatements(rows)) {
        if (!transaction.exec(sql))
            return;
    }
    if (!transaction.commit())
        return;
    markChanged();
    showSaved();
}

} // namespace kvx
