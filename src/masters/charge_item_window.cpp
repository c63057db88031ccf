#include "masters/charge_item_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace kvx {

namespace {

constexpr int kAddKey = 1;
constexpr int kDeleteKey = 3;
constexpr int kSaveKey = 4;
// The load fills this many rows at least, then cuts the grid to the items read.
constexpr int kLoadRows = 100;

const char16_t* const kClassCaptions[ChargeItemWindow::kClasses] = {
    u"宿泊項目", u"飲食項目", u"非課税（立替等）項目", u"クーポン・予約金等"};
const QString kTaxClasses = QStringLiteral("課税\t非課税");

QList<GridColumn> chargeItemColumns() {
    QList<GridColumn> columns = {
        {QStringLiteral("削除"), CellType::checkBox(), 40},
        {QStringLiteral("項目ID"), CellType::text(6, InputMode::HalfWidth), 60},
        {QStringLiteral("項目名称"), CellType::text(30), 200},
        {QStringLiteral("領収書用名称"), CellType::text(30), 200},
        {QStringLiteral("単価"), CellType::currency(0, 9999999), 90},
        {QStringLiteral("うち食事代"), CellType::currency(0, 9999999), 90},
        {QStringLiteral("課税"), CellType::comboBox(), 70},
        {QStringLiteral("軽減"), CellType::checkBox(), 40},
        {QStringLiteral("小人向"), CellType::checkBox(), 50},
        // Any count may be typed: the save names the row of one out of range.
        {QStringLiteral("夕食"), CellType::number(Currency(), Currency()), 40},
        {QStringLiteral("朝食"), CellType::number(Currency(), Currency()), 40},
        {QStringLiteral("昼食"), CellType::number(Currency(), Currency()), 40},
        {QStringLiteral("送客区分"), CellType::comboBox(), 120},
        {QStringLiteral("　"), CellType::button(QString()), 24},
    };
    for (int month = 1; month <= kMonths; ++month)
        columns.append({QStringLiteral("%1月").arg(month), CellType::checkBox(), 40});
    columns.append({QString(), CellType::comboBox(), 60});
    return columns;
}

} // namespace

ChargeItemWindow::ChargeItemWindow(QWidget* parent)
    : FunctionKeyForm(parent), m_classes(new QButtonGroup(this)), SP_RIYOXXXX(new Grid(this)),
      BT_UPXXXXXX(new QPushButton(QStringLiteral("選択行を上へ移動"), this)),
      BT_DOWNXXXX(new QPushButton(QStringLiteral("選択行を下へ移動"), this)) {
    setObjectName(QStringLiteral("FR_MSTRIYOX"));
    setWindowTitle(QStringLiteral("利用項目保守"));

    auto* options = new QHBoxLayout;
    for (int i = 0; i < kClasses; ++i) {
        auto* option = new QRadioButton(QString::fromUtf16(kClassCaptions[i]), this);
        option->setObjectName(QStringLiteral("OP_RIYOKBNX_%1").arg(i));
        m_classes->addButton(option, i);
        options->addWidget(option);
        OP_RIYOKBNX[i] = option;
    }
    options->addStretch();

    Grid& grid = *SP_RIYOXXXX;
    grid.setObjectName(QStringLiteral("SP_RIYOXXXX"));
    defineColumns(grid, chargeItemColumns());
    grid.setColumnHiddenAt(ColId, true);
    grid.setColumnHiddenAt(ColUsageId, true);

    BT_UPXXXXXX->setObjectName(QStringLiteral("BT_UPXXXXXX"));
    BT_DOWNXXXX->setObjectName(QStringLiteral("BT_DOWNXXXX"));
    BT_UPXXXXXX->setToolTip(QStringLiteral("Ctrl+↑"));
    BT_DOWNXXXX->setToolTip(QStringLiteral("Ctrl+↓"));
    for (QPushButton* button : {BT_UPXXXXXX, BT_DOWNXXXX})
        button->setAutoDefault(false);

    setFunctionCaptions({{kAddKey, QStringLiteral("行挿入(F2)")},
                         {kDeleteKey, QStringLiteral("削除(F4)")},
                         {kSaveKey, QStringLiteral("保存(F5)")},
                         {kCloseKey, QStringLiteral("終了(F12)")}});

    auto* moves = new QHBoxLayout;
    moves->addWidget(BT_UPXXXXXX);
    moves->addWidget(BT_DOWNXXXX);
    moves->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(SP_RIYOXXXX, 1);
    layout->addLayout(moves);
    layout->addWidget(functionKeyBar());

    connect(functionButton(kAddKey), &QPushButton::clicked, this, &ChargeItemWindow::addRow);
    connect(functionButton(kDeleteKey), &QPushButton::clicked, this, &ChargeItemWindow::remove);
    connect(functionButton(kSaveKey), &QPushButton::clicked, this, &ChargeItemWindow::save);
    connect(BT_UPXXXXXX, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(BT_DOWNXXXX, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(&grid, &Grid::buttonClicked, this, [this](int col, int row) {
        if (col == ColAllMonths)
            selectAllMonths(row);
    });
    connect(&grid, &Grid::comboSelChanged, this, &ChargeItemWindow::usageChosen);
    // Arrow keys move between the options and choose as they go; any choice reloads.
    connect(m_classes, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            load();
    });

    resize(1200, 600);
    CenterForm(*this);
    OP_RIYOKBNX[0]->setChecked(true);
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool ChargeItemWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == SP_RIYOXXXX) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveRow(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

ChargeItemWindow::UsageLists ChargeItemWindow::readUsageLists() const {
    QStringList ids{QStringLiteral("*")};
    QStringList names{QStringLiteral("(全て)")};
    for (const UsageClassChoice& choice : usageClassChoices()) {
        ids << choice.id;
        names << choice.name;
    }
    return {ids.join(u'\t'), names.join(u'\t')};
}

void ChargeItemWindow::prepareRow(int row, const UsageLists& lists) {
    Grid& grid = *SP_RIYOXXXX;
    grid.setComboList(ColTaxClass, row, kTaxClasses);
    grid.setComboList(ColUsageId, row, lists.ids);
    grid.setComboList(ColUsageName, row, lists.names);
}

QString ChargeItemWindow::currentKbn() const {
    return QString::number(std::max(0, m_classes->checkedId()) + 1);
}

void ChargeItemWindow::load() {
    Grid& grid = *SP_RIYOXXXX;
    grid.setVisible(false);
    grid.setMaxRows(0); // nothing of the class shown before stays
    // Only a lodging item's price holds meals that 宿泊税 leaves out.
    grid.setColumnHiddenAt(ColMealPart, currentKbn() != u"1");
    // Advances and coupons bring no meals.
    const bool meals = currentKbn() == u"1" || currentKbn() == u"2";
    for (int col = ColDinners; col <= ColLunches; ++col)
        grid.setColumnHiddenAt(col, !meals);
    const UsageLists lists = readUsageLists();
    const QList<ChargeItemRow> items =
        readChargeItems(currentKbn()).value_or(QList<ChargeItemRow>());
    const int count = int(items.size());
    grid.setMaxRows(std::max(kLoadRows, count));
    auto flag = [](bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); };
    for (int row = 1; row <= count; ++row) {
        const ChargeItemRow& item = items.at(row - 1);
        prepareRow(row, lists);
        SetCellText(grid, ColDelete, row, QStringLiteral("0"));
        SetCellText(grid, ColId, row, item.id);
        SetCellText(grid, ColName, row, item.name);
        SetCellText(grid, ColPrintedName, row, item.printedName);
        SetCellText(grid, ColPrice, row, item.price);
        SetCellText(grid, ColMealPart, row, item.mealPart);
        SetComboIndex(grid, ColTaxClass, row, item.taxClass);
        SetCellText(grid, ColReduced, row, flag(item.reduced));
        SetCellText(grid, ColChild, row, flag(item.child));
        SetCellText(grid, ColDinners, row, item.dinners);
        SetCellText(grid, ColBreakfasts, row, item.breakfasts);
        SetCellText(grid, ColLunches, row, item.lunches);
        SetCellText(grid, ColUsageId, row, item.usageClass);
        CopyComboIndex(grid, ColUsageId, ColUsageName, row);
        for (int month = 1; month <= kMonths; ++month)
            SetCellText(grid, ColFirstMonth + month - 1, row, flag(item.months[month - 1]));
    }
    grid.setMaxRows(count);
    if (count > 0)
        grid.setActiveCell(ColName, 1);
    grid.setVisible(true);
}

QList<ChargeItemRow> ChargeItemWindow::gridRows() const {
    const Grid& grid = *SP_RIYOXXXX;
    QList<ChargeItemRow> rows;
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        ChargeItemRow item;
        item.id = GetCellText(grid, ColId, row);
        item.name = GetCellText(grid, ColName, row);
        item.printedName = GetCellText(grid, ColPrintedName, row);
        item.price = GetCellText(grid, ColPrice, row);
        item.mealPart = GetCellText(grid, ColMealPart, row);
        item.taxClass = grid.TypeComboBoxCurSel(ColTaxClass, row);
        item.reduced = GetCellText(grid, ColReduced, row) == u'1';
        item.child = GetCellText(grid, ColChild, row) == u'1';
        item.dinners = GetCellText(grid, ColDinners, row);
        item.breakfasts = GetCellText(grid, ColBreakfasts, row);
        item.lunches = GetCellText(grid, ColLunches, row);
        item.usageClass = GetCellText(grid, ColUsageId, row);
        for (int month = 0; month < kMonths; ++month)
            item.months[month] = GetCellText(grid, ColFirstMonth + month, row) == u'1';
        rows.append(item);
    }
    return rows;
}

void ChargeItemWindow::addRow() {
    Grid& grid = *SP_RIYOXXXX;
    const int row = grid.MaxRows() + 1;
    InsertGridRow(grid, row, 1);
    prepareRow(row, readUsageLists());
    grid.setFocus();
    grid.setActiveCell(ColName, row);
}

void ChargeItemWindow::moveRow(int step) {
    Grid& grid = *SP_RIYOXXXX;
    const int row = grid.activeRow();
    const int target = row + step;
    if (row < 1 || target < 1 || target > grid.MaxRows())
        return;
    grid.commitEdit();
    grid.swapRows(row, target);
    grid.setActiveCell(grid.activeCol(), target);
}

void ChargeItemWindow::selectAllMonths(int row) {
    for (int col = ColFirstMonth; col <= ColLastMonth; ++col)
        SetCellText(*SP_RIYOXXXX, col, row, QStringLiteral("1"));
}

void ChargeItemWindow::usageChosen(int col, int row) {
    if (col != ColUsageName)
        return;
    // Keeps the hidden list of IDs on the chosen name. Set directly, not by making the
    // cells current: the list may still be open for the next key.
    Grid& grid = *SP_RIYOXXXX;
    grid.setTypeComboBoxCurSel(ColUsageId, row, grid.TypeComboBoxCurSel(ColUsageName, row));
}

void ChargeItemWindow::save() {
    if (!confirmSave())
        return;
    const QList<ChargeItemRow> rows = gridRows();
    if (const QString problem = chargeItemSaveProblem(rows); !problem.isEmpty()) {
        showInputError(problem);
        return;
    }
    const QString kbn = currentKbn();
    const QString stamp = CurrentStamp();
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    if (!saveChargeItems(transaction, kbn, rows, stamp))
        return;
    if (!transaction.commit())
        return;
    markChanged();
    showSaved();
    load();
}

void ChargeItemWindow::remove() {
    if (showMessage(QStringLiteral("選択したデータを削除します。よろしいですか。"),
                    MsgButtons::OkCancel, MsgIcon::Exclamation, SYSTEM_TITLE,
                    kCancelPreselected) != MsgResult::Ok)
        return;
    const Grid& grid = *SP_RIYOXXXX;
    bool marked = false;
    QStringList ids;
    QList<int> idRows;
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        if (GetCellText(grid, ColDelete, row) != u'1')
            continue;
        marked = true;
        if (const QString id = GetCellText(grid, ColId, row); !id.isEmpty()) {
            ids << id;
            idRows << row;
        }
    }
    if (!marked) {
        showMessage(QStringLiteral("削除対象のデータが存在しません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    const QString kbn = currentKbn();
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    // A stored line must keep its item: nothing is deleted while any marked item is in use.
    if (!ids.isEmpty()) {
        const std::optional<QSet<QString>> used = chargeItemsInUse(kbn, ids);
        if (!used)
            return;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (!used->contains(ids.at(i)))
                continue;
            transaction.rollback();
            showMessage(
                QStringLiteral("%1行目「%2」\nこの項目は利用明細で使用されているため"
                               "削除できません。")
                    .arg(QString::number(idRows.at(i)), GetCellText(grid, ColName, idRows.at(i))),
                MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
    }
    if (!ids.isEmpty() && !deleteChargeItems(transaction, kbn, ids))
        return;
    if (!transaction.commit())
        return;
    if (!ids.isEmpty())
        markChanged();
    showMessage(QStringLiteral("正常に削除されました。"), MsgButtons::Ok, MsgIcon::Information);
    load();
}

} // namespace kvx
