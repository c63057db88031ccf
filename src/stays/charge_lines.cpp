/*
 * Reads the charge-item master and a stay's open lines, checks lines and builds the statements
 * that save them. Item lists come back as three parallel lists in ORDERNO order, so a grid can
 * offer them by position. A single item can be looked up by ID when a stored line names one that
 * is no longer offered. Open lines are those without a receipt date. LoadOpenLines numbers them 1,
 * 2, … and ReplaceChargeLinesSql writes them back under their row numbers, after deleting the open
 * lines of the same class. Receipt numbers are stored as 1..5 and held as list positions 0..4.
 */
#include "stays/charge_lines.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

// Prices and quantities go in as numbers, exact to 1/10000.
QString numberLiteral(const QString& text) {
    const std::optional<Currency> value = Currency::parse(text);
    // Text that does not parse as Currency falls back to the literal of the raw text.
    return value ? ToSqlLiteral(Variant::fromCurrency(*value)) : ToSqlLiteral(text);
}

} // namespace

// Entry k belongs to grid k, whose class KBN is k + 1, so this order fixes which class each set of
// names belongs to.
const std::array<LineGridNames, kLineGrids>& LineGrids() {
    static const std::array<LineGridNames, kLineGrids> grids = {{
        {QStringLiteral("宿泊等の料金"), QStringLiteral("宿泊科目"), QStringLiteral("宿泊項目")},
        {QStringLiteral("飲食利用料金"), QStringLiteral("飲食科目"), QStringLiteral("飲食項目")},
        {QStringLiteral("立替金等（非課税）"), QStringLiteral("立替項目"),
         QStringLiteral("立替項目")},
        {QStringLiteral("クーポン予約金等"), QStringLiteral("クーポン予約金"),
         QStringLiteral("クーポン等")},
    }};
    return grids;
}

// Selects the items of the grid's class that are for `usageClassId` or for '*', and that are
// flagged in the month column YUKOMON<month>; for example, month 4 reads YUKOMON4.
ChargeItemList ReadChargeItems(int grid, const QString& usageClassId, int month) {
    ChargeItemList list;
    const QString sql =
        QStringLiteral("SELECT * FROM T_KVX_KOMOKU WHERE KBN = ") + ToSqlLiteral(GridKbn(grid)) +
        QStringLiteral("AND (SOKYAKU = ") + ToSqlLiteral(usageClassId) +
        QStringLiteral(" OR SOKYAKU = '*'") + QStringLiteral(")") + QStringLiteral("AND YUKOMON") +
        QString::number(month) + QStringLiteral(" = 1 ") + QStringLiteral("ORDER BY ORDERNO");
    std::unique_ptr<RecordSet> records = openRecords(sql);
    // A failed open gives an empty list, the same result as no matching items.
    if (!records)
        return list;
    for (; !records->eof(); records->moveNext()) {
        list.ids << fieldText(*records, u"ID");
        list.prices << fieldText(*records, u"TANKA");
        list.names << fieldText(*records, u"NAME");
    }
    closeRecords(records);
    return list;
}

// Only the first matching record is used; the result is nullopt both when the open fails and when
// no record matches.
std::optional<ChargeItem> ReadChargeItem(int grid, const QString& id) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_KOMOKU WHERE ID = ") + ToSqlLiteral(id) +
                    QStringLiteral(" AND KBN = ") + ToSqlLiteral(GridKbn(grid)));
    if (!records)
        return std::nullopt;
    std::optional<ChargeItem> item;
    if (!records->eof()) {
        item = ChargeItem{fieldText(*records, u"ID"), fieldText(*records, u"TANKA"),
                          fieldText(*records, u"NAME")};
    }
    closeRecords(records);
    return item;
}

std::optional<QList<ChargeLine>> LoadOpenLines(const StayKey& key, int grid) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEISAI WHERE") + StayCondition(key) +
                    QStringLiteral(" AND RYOSYUDT IS NULL ") + QStringLiteral(" AND KBN = ") +
                    ToSqlLiteral(GridKbn(grid)) + QStringLiteral(" ORDER BY LNO"));
    if (!records)
        return std::nullopt;
    QList<ChargeLine> lines;
    // Rows are numbered by read order, not by the stored LNO, so gaps close up: LNO 2, 5 and 7
    // become rows 1, 2 and 3.
    for (int row = 1; !records->eof(); records->moveNext(), ++row) {
        ChargeLine line;
        line.row = row;
        line.itemId = fieldText(*records, u"KAMOKU");
        line.price = fieldText(*records, u"TANKA");
        line.quantity = fieldText(*records, u"SURYO");
        // The amount is derived from price and quantity, not read from the table.
        line.amount = LineAmountText(line.price, line.quantity);
        // A NULL goes through NullToDefault, and any value outside 1..kReceiptNumbers gives -1;
        // for example, a stored 3 becomes position 2.
        const qint64 receipt = NullToDefault(records->field(u"RYOSYUNO")).toInt64();
        line.receipt = receipt >= 1 && receipt <= kReceiptNumbers ? int(receipt - 1) : -1;
        lines.append(line);
    }
    closeRecords(records);
    return lines;
}

std::optional<Currency> LineAmount(const QString& price, const QString& quantity) {
    // An empty or non-numeric text fails its parse and gives nullopt before any multiplication.
    const std::optional<Currency> p = Currency::parse(price);
    const std::optional<Currency> q = Currency::parse(quantity);
    if (!p || !q)
        return std::nullopt;
    return p->times(*q);
}

QString LineAmountText(const QString& price, const QString& quantity) {
    const std::optional<Currency> amount = LineAmount(price, quantity);
    return amount ? amount->toString() : QString();
}

// The checks run in a fixed order (quantity, price, computable amount, amount text, receipt) and
// only the first failure is returned, prefixed with the grid's line name, " : " and the row
// number.
QString ChargeLineProblem(int grid, const ChargeLine& line) {
    const QString prefix =
        LineGrids()[grid].lineName + QStringLiteral(" : ") + QString::number(line.row);
    if (line.quantity.trimmed().isEmpty())
        return prefix + QStringLiteral("行目の数量が未入力です。");
    if (line.price.trimmed().isEmpty())
        return prefix + QStringLiteral("行目の単価が未入力です。");
    // Stored by other means than this window: an amount that cannot be computed is not
    // saved again.
    if (!LineAmount(line.price, line.quantity))
        return prefix + QStringLiteral("行目の単価または数量が不正か大きすぎます。");
    // This check is reached only when price × quantity computes but the amount text is still
    // empty.
    if (line.amount.trimmed().isEmpty())
        return prefix + QStringLiteral("行目の金額が未入力です。");
    if (line.receipt < 0)
        return prefix + QStringLiteral("行目の領収書Noが未入力です。");
    return {};
}

QStringList ReplaceChargeLinesSql(const StayKey& key, int grid, const QList<ChargeLine>& lines,
                                  QDate today) {
    QStringList sql;
    // The DELETE comes first so that the inserts replace the open lines rather than add to them;
    // rows with RYOSYUDT set are outside its condition.
    sql << QStringLiteral("DELETE FROM T_KVX_MEISAI WHERE") + StayCondition(key) +
               QStringLiteral(" AND RYOSYUDT IS NULL ") + QStringLiteral(" AND KBN = ") +
               ToSqlLiteral(GridKbn(grid));
    const QString stamp = JetDateLiteral(today);
    for (const ChargeLine& line : lines) {
        // Lines without an item ID get no INSERT, so the save removes them.
        if (line.itemId.isEmpty())
            continue;
        // The values are guest, check-in, check-out, class, row as LNO, item, price, quantity and
        // receipt position + 1 (position 0 is written as 1), then a NULL and today's date twice.
        sql << QStringLiteral("INSERT INTO T_KVX_MEISAI VALUES (") + ToSqlLiteral(key.guestId) +
                   u',' + JetDateLiteral(key.checkIn) + u',' + JetDateLiteral(key.checkOut) + u',' +
                   ToSqlLiteral(GridKbn(grid)) + u',' + QString::number(line.row) + u',' +
                   ToSqlLiteral(line.itemId) + u',' + numberLiteral(line.price) + u',' +
                   numberLiteral(line.quantity) + u',' + QString::number(line.receipt + 1) +
                   QStringLiteral(",NULL,") + stamp + u',' + stamp + u')';
    }
    return sql;
}

} // namespace kvx
