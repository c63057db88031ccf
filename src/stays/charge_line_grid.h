// One of the four line grids of the stay window (SP_SYUKUHAK(k)): its columns, the item
// lists of its rows, the lines read from and written into it, and its subtotal row.
#pragma once

#include "stays/charge_lines.h"

#include <QList>
#include <QObject>

namespace kvx {

class Grid;

class ChargeLineGrid : public QObject {
    Q_OBJECT
public:
    enum Column {
        ColClear = 1,
        ColItemId,
        ColListPrice,
        ColItemName,
        ColPrice,
        ColQuantity,
        ColAmount,
        ColReceipt
    };
    static constexpr int kLineRows = 10;
    static constexpr int kSubtotalRow = kLineRows + 1;

    ChargeLineGrid(int index, Grid& grid);

    int index() const { return m_index; }
    Grid& grid() const { return m_grid; }

    // Offers `items` on every line row; rows with an item keep it.
    void setItems(const ChargeItemList& items);
    // Empties every line row: no item, no price, no quantity, no amount, no receipt number.
    void clearLines();
    // Fills rows 1, 2, … with the lines. A line whose item is not offered keeps its item on
    // its row (read from the master), so it is shown and saved again, never dropped.
    void showLines(const QList<ChargeLine>& lines);
    // The rows with an item chosen, numbered by their row.
    QList<ChargeLine> lines() const;
    // Nothing when there is no figure to show.
    void showSubtotal(std::optional<Currency> amount);

    // Empties one row.
    void clearRow(int row);
    bool rowHasItem(int row) const;

    // A name was chosen in column 4: the hidden ID and list price follow, the price is
    // taken and the amount computed.
    // The item's list price into the row; a row without a receipt number takes the one of
    // the row above (the first receipt at row 1).
    void itemChosen(int row);
    // An empty quantity of the row becomes `quantity`.
    void fillQuantity(int row, const QString& quantity);
    // The item ID of the row; empty when it has no item.
    QString itemId(int row) const;
    // Price or quantity changed: the amount follows.
    void recomputeAmount(int row);

private:
    void offerItems(int row, const ChargeItemList& items);

    int m_index;
    Grid& m_grid;
    ChargeItemList m_items;
};

} // namespace kvx
