#include "stays/stay_totals.h"

namespace kvx {

namespace {

// The line's price and quantity as money; nullopt when either is blank or not a number.
std::optional<std::pair<Currency, Currency>> priced(const ChargeLine& line) {
    const std::optional<Currency> price = Currency::parse(line.price);
    const std::optional<Currency> quantity = Currency::parse(line.quantity);
    if (!price || !quantity)
        return std::nullopt;
    return std::pair{*price, *quantity};
}

} // namespace

std::optional<QList<BillLine>> ReceiptLines(const std::array<QList<ChargeLine>, kLineGrids>& lines,
                                            int receipt, const BillMasters& masters) {
    QList<BillLine> result;
    for (int k = 0; k < kLineGrids; ++k) {
        for (const ChargeLine& line : lines[k]) {
            const auto values = priced(line);
            if (line.receipt != receipt || !values)
                continue;
            const std::optional<BillLine> billLine =
                masters.line(ItemClass(k + 1), line.itemId, values->first, values->second);
            if (!billLine)
                return std::nullopt;
            result.append(*billLine);
        }
    }
    return result;
}

std::optional<StayTotals> ComputeStayTotals(const std::array<QList<ChargeLine>, kLineGrids>& lines,
                                            const BillInput& stay, const BillMasters& masters,
                                            const QList<ReceiptGroup>& issued) {
    StayTotals totals;
    for (int k = 0; k < kLineGrids; ++k) {
        for (const ChargeLine& line : lines[k]) {
            const auto values = priced(line);
            const std::optional<Currency> amount =
                values ? values->first.times(values->second) : Currency();
            if (!amount || !totals.grids[k].add(*amount))
                return std::nullopt;
        }
    }
    std::array<QList<BillLine>, kReceiptNumbers> receiptLines;
    QList<ReceiptGroup> groups = issued;
    for (int receipt = 0; receipt < kReceiptNumbers; ++receipt) {
        std::optional<QList<BillLine>> found = ReceiptLines(lines, receipt, masters);
        if (!found)
            return std::nullopt;
        receiptLines[receipt] = std::move(*found);
        if (!receiptLines[receipt].isEmpty()) {
            groups.append({0, receipt + 1, HoldsLodging(receiptLines[receipt])});
        }
    }
    const std::optional<ReceiptGroup> bearer = ReceiptBearingPersonBathTax(groups);
    for (int receipt = 0; receipt < kReceiptNumbers; ++receipt) {
        if (receiptLines[receipt].isEmpty())
            continue;
        BillInput input = stay;
        input.lines = std::move(receiptLines[receipt]);
        input.bearsPersonBathTax =
            bearer && bearer->issuedDay == 0 && bearer->receipt == receipt + 1;
        const std::optional<Bill> bill = ComputeBill(input, masters.rules);
        if (!bill || !totals.sum.add(*bill))
            return std::nullopt;
        totals.receipts[receipt] = *bill;
    }
    return totals;
}

QString FormatYen(Currency amount) {
    const qint64 yen = amount.roundedYen();
    QString digits = QString::number(yen < 0 ? -yen : yen);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return yen < 0 ? u'-' + digits : digits;
}

} // namespace kvx
