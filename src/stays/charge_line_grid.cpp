/*
 * Drives one line grid of the stay window. The constructor lays out eight columns, ten editable
 * line rows and a locked subtotal row, and the other methods move ChargeLine data in and out of
 * the grid. Each line row carries three combo lists (hidden item ID, hidden list price and visible
 * name) that must hold the same items in the same order, because one selection position is copied
 * across all three. setItems and showLines keep that alignment, and extend a single row's lists
 * when a stored line names an item that is not offered now. itemChosen, fillQuantity and
 * recomputeAmount react to edits and derive the amount cell from price and quantity.
 */
#include "stays/charge_line_grid.h"

#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "zulcom/missing_item.h"

namespace kvx {

namespace {

// These are the receipt-number choices of every line row; the position 0..4 in this list is what
// ChargeLine::receipt holds, and the save writes position + 1.
const QString kReceiptList = QStringLiteral("1\t2\t3\t4\t5");

QList<GridColumn> lineColumns() {
    // This range is wider than the unit price range because the cell holds the product of price
    // and quantity.
    CellType amount = CellType::currency(-99999999999, 99999999999);
    // The entries are listed in the order of the Column enum: clear button, hidden ID, hidden list
    // price, name, price, quantity, amount, receipt.
    return {
        {QString(), CellType::button(QStringLiteral("×")), 24},
        {QString(), CellType::comboBox(), 40},
        {QString(), CellType::comboBox(), 40},
        {QStringLiteral("利用項目"), CellType::comboBox(), 150},
        {QStringLiteral("単価"), CellType::currency(-9999999, 9999999), 78},
        {QStringLiteral("数量"), CellType::number(0, 9999), 44},
        {QStringLiteral("金額"), amount, 88},
        {QStringLiteral("領No"), CellType::comboBox(), 44},
    };
}

} // namespace

ChargeLineGrid::ChargeLineGrid(int index, Grid& grid)
    : QObject(&grid), m_index(index), m_grid(grid) {
    grid.setObjectName(QStringLiteral("SP_SYUKUHAK_%1").arg(index));
    defineColumns(grid, lineColumns());
    // Rows 1..kLineRows hold lines, and row kLineRows + 1 (11) is the subtotal row, which is also
    // the last row.
    grid.setMaxRows(kSubtotalRow);
    grid.setColumnHiddenAt(ColItemId, true);
    grid.setColumnHiddenAt(ColListPrice, true);
    grid.setRowHeadersVisible(false);
    grid.setEntryWalk(true);
    // The amount is locked on line rows, so only recomputeAmount and showLines write it.
    for (int row = 1; row <= kLineRows; ++row) {
        grid.setComboList(ColReceipt, row, kReceiptList);
        grid.setLocked(ColAmount, row, true);
    }
    // The subtotal row holds no line.
    grid.setCellType(ColClear, kSubtotalRow, CellType::text());
    grid.setCellType(ColItemName, kSubtotalRow, CellType::text());
    grid.setCellType(ColReceipt, kSubtotalRow, CellType::text());
    // With -1 as the column, the whole subtotal row is locked here and shaded below.
    grid.setLocked(-1, kSubtotalRow, true);
    grid.SetText(ColItemName, kSubtotalRow, QStringLiteral("小計"));
    grid.setBackColor(-1, kSubtotalRow, QColor(0xF0, 0xF0, 0xE0));
}

// All three lists of the row come from the same ChargeItemList, so position n in the ID, price and
// name lists names the same item n.
void ChargeLineGrid::offerItems(int row, const ChargeItemList& items) {
    m_grid.setComboList(ColItemId, row, items.ids.join(u'\t'));
    m_grid.setComboList(ColListPrice, row, items.prices.join(u'\t'));
    m_grid.setComboList(ColItemName, row, items.names.join(u'\t'));
}

void ChargeLineGrid::setItems(const ChargeItemList& items) {
    // Lines already entered keep their items: new lists must not drop them unseen.
    const QList<ChargeLine> kept = lines();
    // The lines are read before m_items changes, so showLines can match them by ID against the new
    // lists.
    m_items = items;
    for (int row = 1; row <= kLineRows; ++row)
        offerItems(row, items);
    // Selecting again by ID is needed because the same item can sit at a different position in the
    // new lists.
    showLines(kept);
}

void ChargeLineGrid::clearLines() {
    for (int row = 1; row <= kLineRows; ++row)
        clearRow(row);
}

// A selection of -1 empties a combo cell; the clear-button column is left alone.
void ChargeLineGrid::clearRow(int row) {
    for (int col : {ColItemId, ColListPrice, ColItemName, ColReceipt})
        m_grid.setTypeComboBoxCurSel(col, row, -1);
    for (int col : {ColPrice, ColQuantity, ColAmount})
        m_grid.SetText(col, row, QString());
}

// Only the visible name selection makes a row a line, so a price or quantity typed on a row
// without a name is ignored by lines().
bool ChargeLineGrid::rowHasItem(int row) const {
    return m_grid.TypeComboBoxCurSel(ColItemName, row) >= 0;
}

void ChargeLineGrid::showLines(const QList<ChargeLine>& lines) {
    for (const ChargeLine& line : lines) {
        if (line.row < 1 || line.row > kLineRows)
            continue; // more open lines than rows cannot come from this window
        // For example, if m_items.ids is [A, B, C] and the line names B, position is 1 and all
        // three combos of the row select index 1.
        int position = int(m_items.ids.indexOf(line.itemId));
        if (position < 0) {
            // Not offered now: kept on its row, under the receipt's name when it is gone from
            // the master, so it is neither hidden nor dropped by the next save.
            const std::optional<ChargeItem> item = ReadChargeItem(m_index, line.itemId);
            // The copy extends only this row's lists by one entry, so other rows keep offering
            // m_items; position becomes the appended index, for example 3 when three items are
            // offered.
            ChargeItemList kept = m_items;
            kept.ids << line.itemId;
            // When the master no longer has the item, the line's own price fills the list-price
            // entry.
            kept.prices << (item ? item->price : line.price);
            kept.names << (item ? item->name : MissingItemName(line.itemId));
            offerItems(line.row, kept);
            position = int(kept.ids.size() - 1);
        }
        for (int col : {ColItemId, ColListPrice, ColItemName})
            m_grid.setTypeComboBoxCurSel(col, line.row, position);
        // Price, quantity and amount are written as the line holds them, not recomputed.
        m_grid.SetText(ColPrice, line.row, line.price);
        m_grid.SetText(ColQuantity, line.row, line.quantity);
        m_grid.SetText(ColAmount, line.row, line.amount);
        m_grid.setTypeComboBoxCurSel(ColReceipt, line.row, line.receipt);
    }
}

QList<ChargeLine> ChargeLineGrid::lines() const {
    QList<ChargeLine> result;
    // Rows without a name selection are skipped, so row numbers can have gaps (for example rows 1
    // and 3); each line keeps its row, which the save writes as LNO.
    for (int row = 1; row <= kLineRows; ++row) {
        if (!rowHasItem(row))
            continue;
        ChargeLine line;
        line.row = row;
        line.itemId = m_grid.GetText(ColItemId, row);
        line.price = m_grid.GetText(ColPrice, row);
        line.quantity = m_grid.GetText(ColQuantity, row);
        line.amount = m_grid.GetText(ColAmount, row);
        line.receipt = m_grid.TypeComboBoxCurSel(ColReceipt, row);
        result.append(line);
    }
    return result;
}

void ChargeLineGrid::fillQuantity(int row, const QString& quantity) {
    // Nothing changes on a row without an item or with a quantity already typed (whitespace alone
    // counts as empty), so the user's entry is never overwritten.
    if (!rowHasItem(row) || !m_grid.GetText(ColQuantity, row).trimmed().isEmpty())
        return;
    m_grid.SetText(ColQuantity, row, quantity);
    recomputeAmount(row);
}

QString ChargeLineGrid::itemId(int row) const {
    return rowHasItem(row) ? m_grid.GetText(ColItemId, row) : QString();
}

void ChargeLineGrid::showSubtotal(std::optional<Currency> amount) {
    // nullopt leaves the subtotal's amount cell empty.
    m_grid.SetText(ColAmount, kSubtotalRow, amount ? amount->toString() : QString());
}

void ChargeLineGrid::itemChosen(int row) {
    const int position = m_grid.TypeComboBoxCurSel(ColItemName, row);
    if (position < 0)
        return;
    m_grid.setTypeComboBoxCurSel(ColItemId, row, position);
    m_grid.setTypeComboBoxCurSel(ColListPrice, row, position);
    // The unit price is copied from the hidden list price and overwrites any price already typed
    // on the row.
    m_grid.SetText(ColPrice, row, m_grid.GetText(ColListPrice, row));
    // A row without a receipt takes the receipt of the row above, or position 0 when there is no
    // row above or that row has none; for example, row 3 under a row at position 2 takes 2.
    if (m_grid.TypeComboBoxCurSel(ColReceipt, row) < 0) {
        const int above = row > 1 ? m_grid.TypeComboBoxCurSel(ColReceipt, row - 1) : -1;
        m_grid.setTypeComboBoxCurSel(ColReceipt, row, std::max(0, above));
    }
    recomputeAmount(row);
}

void ChargeLineGrid::recomputeAmount(int row) {
    // The cell becomes empty when price or quantity does not parse or the product cannot be formed
    // (see LineAmount).
    m_grid.SetText(ColAmount, row,
                   LineAmountText(m_grid.GetText(ColPrice, row), m_grid.GetText(ColQuantity, row)));
}

} // namespace kvx
