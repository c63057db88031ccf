// The totals the stay window shows while the lines are entered: one sum per receipt number,
// one per grid, their sum with a single consumption-tax figure. A guide for the clerk; the
// bill of each receipt is computed when it is printed.
#pragma once

#include "stays/charge_lines.h"
#include "values/currency.h"
#include "zulcom/invoice_settings.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kvx {

struct TotalsLine {
    int grid = 0;
    Currency amount;
    int receipt = -1; // 0..4, -1 for none
    bool taxable = false;
    bool reduced = false; // taxed at the reduced rate
};

struct StayTotals {
    std::array<Currency, kReceiptNumbers> receipts{};
    std::array<Currency, kLineGrids> grids{};
    Currency sum;   // of the receipts
    Currency tax;   // on the taxable lines, coupons included; per rate, each cut on its own
    Currency total; // sum + tax
};

// Coupons (grid 3) are subtracted from their receipt but add to the tax base as the other
// taxable lines do; a line without a receipt number counts in its grid alone. Nullopt when
// a figure does not fit in money.
std::optional<StayTotals> ComputeStayTotals(const QList<TotalsLine>& lines, const TaxRates& rates);

// "###,###,###,##0": whole yen with separators.
QString FormatYen(Currency amount);

} // namespace kvx
