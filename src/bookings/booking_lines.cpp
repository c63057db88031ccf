#include "bookings/booking_lines.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

constexpr int kLodgingGrid = 0;
constexpr int kDepositGrid = 3;

QString quantityText(qint64 quantity) {
    return QString::number(quantity);
}

// `total` over `quantity` units at whole yen: one line when it divides evenly, else the
// remainder on one unit of its own, so the lines add up to the total exactly.
QList<ImportedLine> spread(const QString& item, Currency total, qint64 quantity) {
    const qint64 yen = total.units() / Currency::kUnitsPerYen;
    const qint64 each = yen / quantity;
    const qint64 rest = yen - each * quantity;
    if (rest == 0)
        return {{kLodgingGrid, item, Currency::fromYen(each).toString(), quantityText(quantity)}};
    QList<ImportedLine> lines;
    if (quantity > 1)
        lines.append(
            {kLodgingGrid, item, Currency::fromYen(each).toString(), quantityText(quantity - 1)});
    lines.append({kLodgingGrid, item, Currency::fromYen(each + rest).toString(), quantityText(1)});
    return lines;
}

bool sameLine(const ChargeLine& stored, int grid, const ImportedLine& line) {
    return grid == line.grid && stored.itemId == line.itemId &&
           Currency::parse(stored.price) == Currency::parse(line.price) &&
           Currency::parse(stored.quantity) == Currency::parse(line.quantity);
}

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

std::optional<std::optional<Currency>> BookingLineMaker::itemPrice(int grid, const QString& id) {
    const QString key = GridKbn(grid) + u':' + id;
    if (const auto known = m_prices.constFind(key); known != m_prices.cend())
        return *known;
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT TANKA FROM T_KVX_KOMOKU WHERE ID = ") +
                    ToSqlLiteral(id) + QStringLiteral(" AND KBN = ") + ToSqlLiteral(GridKbn(grid)));
    if (!records)
        return std::nullopt;
    std::optional<Currency> price;
    if (!records->eof())
        price = Currency::parse(fieldText(*records, u"TANKA")).value_or(Currency());
    closeRecords(records);
    m_prices.insert(key, price);
    return price;
}

std::optional<BookingLines> BookingLineMaker::linesOf(const Booking& b) {
    const PlanItems plan = m_layout.plans.value(b.plan, m_layout.plans.value(QStringLiteral("*")));
    const qint64 nights = b.checkIn.daysTo(b.checkOut);
    const bool childItem = !plan.childItem.isEmpty();
    struct Part {
        QString item;
        qint64 quantity;
        Currency price;
    };
    QList<Part> parts;
    const qint64 adultUnits = (b.adults + (childItem ? 0 : b.children)) * nights;
    for (const auto& [item, quantity] :
         {std::pair{plan.adultItem, adultUnits},
          std::pair{plan.childItem, childItem ? b.children * nights : 0}}) {
        if (quantity <= 0)
            continue;
        const std::optional<std::optional<Currency>> price = itemPrice(kLodgingGrid, item);
        if (!price)
            return std::nullopt;
        if (!*price)
            return BookingLines{{},
                                QStringLiteral("プラン「%1」の宿泊項目 %2 が利用項目にありません。")
                                    .arg(b.plan, item)};
        parts.append({item, quantity, **price});
    }
    BookingLines result;
    if (!parts.isEmpty()) {
        // The booking's amount is the first part's (the adults', where there are any); the
        // others keep their items' prices.
        Currency others;
        for (qsizetype i = 1; i < parts.size(); ++i)
            others += Currency::fromUnits(parts[i].price.units() * parts[i].quantity);
        if (b.amount && *b.amount - others < Currency())
            return BookingLines{{},
                                QStringLiteral("料金 %1 円が子供の料金 %2 円より少なくなります。")
                                    .arg(b.amount->toString(), others.toString())};
        const Currency first =
            b.amount ? *b.amount - others
                     : Currency::fromUnits(parts[0].price.units() * parts[0].quantity);
        result.lines << spread(parts[0].item, first, parts[0].quantity);
        for (qsizetype i = 1; i < parts.size(); ++i)
            result.lines.append({kLodgingGrid, parts[i].item, parts[i].price.toString(),
                                 quantityText(parts[i].quantity)});
    }
    if (b.paid > Currency()) {
        const std::optional<std::optional<Currency>> deposit =
            itemPrice(kDepositGrid, m_layout.depositItem);
        if (!deposit)
            return std::nullopt;
        if (!*deposit)
            return BookingLines{{},
                                QStringLiteral("予約金の項目 %1（クーポン・予約金等）が利用項目に"
                                               "ありません。")
                                    .arg(m_layout.depositItem)};
        result.lines.append(
            {kDepositGrid, m_layout.depositItem, b.paid.toString(), quantityText(1)});
    }
    return result;
}

bool ReplaceImportedLines(std::array<QList<ChargeLine>, kLineGrids>& grids,
                          const QList<ImportedLine>& previous, const QList<ImportedLine>& lines) {
    for (const ImportedLine& line : previous) {
        QList<ChargeLine>& grid = grids[line.grid];
        const auto at = std::find_if(grid.begin(), grid.end(), [&](const ChargeLine& stored) {
            return sameLine(stored, line.grid, line);
        });
        if (at == grid.end())
            return false;
        grid.erase(at);
    }
    for (const ImportedLine& line : lines) {
        ChargeLine added;
        added.itemId = line.itemId;
        added.price = line.price;
        added.quantity = line.quantity;
        added.amount = LineAmountText(line.price, line.quantity);
        added.receipt = 0;
        grids[line.grid].append(added);
    }
    for (QList<ChargeLine>& grid : grids) {
        for (qsizetype i = 0; i < grid.size(); ++i)
            grid[i].row = int(i + 1);
    }
    return true;
}

BookingFacts FactsOf(const Booking& b) {
    // One line each as stored: line breaks and tabs of a note become blanks.
    BookingFacts facts{{QStringLiteral("チェックイン"), dateText(b.checkIn)},
                       {QStringLiteral("チェックアウト"), dateText(b.checkOut)},
                       {QStringLiteral("大人"), QString::number(b.adults)},
                       {QStringLiteral("子供"), QString::number(b.children)},
                       {QStringLiteral("プラン"), b.plan},
                       {QStringLiteral("料金"), b.amount ? b.amount->toString() : QString()},
                       {QStringLiteral("事前決済"), b.paid.toString()},
                       {QStringLiteral("備考"), b.note}};
    for (auto& [label, value] : facts)
        value = value.simplified();
    return facts;
}

QString FactChanges(const BookingFacts& before, const BookingFacts& after) {
    QStringList changes;
    for (const auto& [label, value] : after) {
        QString old;
        for (const auto& [l, v] : before) {
            if (l == label)
                old = v;
        }
        if (old != value)
            changes << QStringLiteral("%1 %2→%3")
                           .arg(label, old.isEmpty() ? QStringLiteral("なし") : old,
                                value.isEmpty() ? QStringLiteral("なし") : value);
    }
    return changes.join(u'、');
}

} // namespace kvx
