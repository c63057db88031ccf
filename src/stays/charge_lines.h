// The charge lines of a stay as plain data: the four line grids (one per item class), the
// items each offers, the open lines of a stored stay, the checks of a line and the
// statements that replace a grid's open lines.
#pragma once

#include "keys/stay_key.h"
#include "values/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kvx {

inline constexpr int kLineGrids = 4;
inline constexpr int kReceiptNumbers = 5;

struct LineGridNames {
    QString caption;   // above the grid
    QString lineName;  // in the per-line messages
    QString clearName; // in the clear question
};
const std::array<LineGridNames, kLineGrids>& LineGrids();

// The class KBN of grid k: "1" to "4".
inline QString GridKbn(int grid) {
    return QString::number(grid + 1);
}

// Items a grid offers for a usage class in a month, in ORDERNO order.
struct ChargeItemList {
    QStringList ids;
    QStringList prices;
    QStringList names;
};
ChargeItemList ReadChargeItems(int grid, const QString& usageClassId, int month);

// One item by ID within a grid's class: an item a stored line names but that is not offered
// any more. nullopt when it is gone from the master.
struct ChargeItem {
    QString id;
    QString price;
    QString name;
};
std::optional<ChargeItem> ReadChargeItem(int grid, const QString& id);

// A line as the grid holds it (texts as typed); receipt is the list position 0..4, -1 none.
struct ChargeLine {
    int row = 0;
    QString itemId;
    QString price;
    QString quantity;
    QString amount;
    int receipt = -1;
};

// The open (unreceipted) lines of grid k of a stay, numbered from row 1 in LNO order.
// nullopt when they could not be read.
std::optional<QList<ChargeLine>> LoadOpenLines(const StayKey& key, int grid);

// price × quantity as money; nullopt when either is empty, not a number or too large.
std::optional<Currency> LineAmount(const QString& price, const QString& quantity);
// The amount cell's text for price and quantity: the exact product, "" when there is none.
QString LineAmountText(const QString& price, const QString& quantity);

// The message of the first failing check of a line with an item; "" when it passes.
QString ChargeLineProblem(int grid, const ChargeLine& line);

// Deletes the open lines of grid k of the stay, then inserts each line with an item, its
// row number as LNO. Receipted lines are never touched.
QStringList ReplaceChargeLinesSql(const StayKey& key, int grid, const QList<ChargeLine>& lines,
                                  QDate today);

} // namespace kvx
