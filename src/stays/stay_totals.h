// The totals the stay window shows while the lines are entered, and kvxctl stay prints: one
// sum per grid, and per receipt number with lines the bill its statement will print (the
// same computation), with the sum of those bills. What the clerk reads is what F8 prints.
#pragma once

#include "billing/bill.h"
#include "billing/bill_masters.h"
#include "stays/charge_lines.h"
#include "values/currency.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kvx {

struct StayTotals {
    std::array<Currency, kLineGrids> grids{};
    // The bill of each receipt number 1 to 5 that has lines.
    std::array<std::optional<Bill>, kReceiptNumbers> receipts{};
    BillTotals sum; // of those bills
};

// `stay` holds the persons, nights and usage class; its lines are ignored. `issued`: the
// stay's receipts already issued, which may have borne the per-person bath tax. A line counts
// when it has an item, a price and a quantity; one without a receipt number counts in its
// grid alone. Nullopt when a figure does not fit in money.
std::optional<StayTotals> ComputeStayTotals(const std::array<QList<ChargeLine>, kLineGrids>& lines,
                                            const BillInput& stay, const BillMasters& masters,
                                            const QList<ReceiptGroup>& issued = {});

// The lines of receipt number `receipt` (0..4) as the bill takes them, in grid order; nullopt
// when an amount does not fit in money.
std::optional<QList<BillLine>> ReceiptLines(const std::array<QList<ChargeLine>, kLineGrids>& lines,
                                            int receipt, const BillMasters& masters);

// "###,###,###,##0": whole yen with separators.
QString FormatYen(Currency amount);

} // namespace kvx
