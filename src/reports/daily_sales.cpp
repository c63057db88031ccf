/*
 * Builds the daily sales report for one check-out date. readDailyLines merges the lines of issued
 * receipts, as stored with them, with the live charge lines of the same stays, skipping live lines
 * of a receipt already listed, and orders them by class and item. readDailyBills reads the stays'
 * bills for the collected taxes and the receipts' total. dailySalesSheet lays out class sections
 * with subtotals, the collected extras, the day's total and the receipts' total, and
 * readDailySalesSheet chains these steps.
 */
#include "reports/daily_sales.h"

#include "billing/issued_bills.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "values/jet_date.h"
#include "zulcom/missing_item.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

// An unknown class gets an empty name.
QString className(const QString& itemClass) {
    static const QMap<QString, QString> names = {
        {QStringLiteral("1"), QStringLiteral("宿泊項目")},
        {QStringLiteral("2"), QStringLiteral("飲食項目")},
        {QStringLiteral("3"), QStringLiteral("非課税（立替等）項目")},
        {QStringLiteral("4"), QStringLiteral("入金項目")}};
    return names.value(itemClass);
}

} // namespace

// The text must parse as a valid date and contain no colon, so a typed time makes it invalid.
std::variant<QDate, QString> dailyDateFromText(const QString& text) {
    const auto date = parseJetDate(text.trimmed());
    if (!date || !date->date().isValid() || text.contains(u':'))
        return QStringLiteral("日付指定が不正か未入力です。");
    return date->date();
}

namespace {

// A line of the day with what orders it: class, item, stay, line number.
struct OrderedLine {
    DailyLine line;
    QString itemId;
    QString guest;
    qint64 checkIn = 0;
    qint64 lineNo = 0;
    // Lines compare by class first, so each class forms one run; within a class they compare by
    // item id, case-folded guest, check-in day and line number.
    auto order() const { return std::tie(line.itemClass, itemId, guest, checkIn, lineNo); }
};

// An issued group of lines: the stay, and its issue day and receipt number.
using IssuedGroup = std::pair<StayKey, std::pair<qint64, qint64>>;

} // namespace

std::optional<QList<DailyLine>> readDailyLines(QDate date) {
    const QString day = date.toString(QStringLiteral("#yyyy/MM/dd#"));
    // A line whose item is gone from the master still counts, under the receipt's name.
    const QString sql =
        QStringLiteral("SELECT T_KVX_MEISAI.KBN, T_KVX_MEISAI.KAMOKU AS ITEMID, "
                       "T_KVX_KOMOKU.ID AS MASTERID, T_KVX_KOMOKU.NAME AS KAMOKU, "
                       "T_KVX_MEISAI.SURYO, T_KVX_MEISAI.TANKA, T_KVX_MEISAI.ID, "
                       "T_KVX_MEISAI.CKIDATE, T_KVX_MEISAI.LNO, T_KVX_MEISAI.RYOSYUNO, "
                       "T_KVX_MEISAI.RYOSYUDT "
                       " FROM (T_KVX_RIYOU INNER JOIN T_KVX_MEISAI "
                       " ON T_KVX_RIYOU.CKODATE = T_KVX_MEISAI.CKODATE "
                       " AND T_KVX_RIYOU.CKIDATE = T_KVX_MEISAI.CKIDATE "
                       " AND T_KVX_RIYOU.ID = T_KVX_MEISAI.ID) "
                       " LEFT JOIN T_KVX_KOMOKU ON T_KVX_MEISAI.KBN = T_KVX_KOMOKU.KBN "
                       " AND T_KVX_MEISAI.KAMOKU = T_KVX_KOMOKU.ID "
                       " WHERE T_KVX_RIYOU.CKODATE = ") +
        day;
    // Issued receipts of the stays checking out on the date: their lines are taken as printed, and
    // each receipt's stay, issue day and number go into kept.
    const std::optional<QList<IssuedBill>> issued =
        ReadIssuedBillsOfStays(QStringLiteral("T_KVX_RIYOU.CKODATE = ") + day);
    if (!issued)
        return std::nullopt;
    // Lines of an issued receipt are listed as it printed them, whatever the items say now.
    QSet<IssuedGroup> kept;
    QList<OrderedLine> ordered;
    for (const IssuedBill& receipt : *issued) {
        // Guest ids are case-folded here and for the live rows, so the ordering groups a guest's
        // lines whatever their case.
        const QString guest = receipt.guestId.toCaseFolded();
        kept.insert({StayKey{receipt.guestId, receipt.checkIn, receipt.checkOut},
                     {receipt.issued.date().toJulianDay(), receipt.receipt}});
        for (const BillLine& line : receipt.lines) {
            // The class number becomes the same text as the live rows' KBN, so issued and live
            // lines sort and group together.
            OrderedLine printed{{QString::number(int(line.itemClass)), line.masterName,
                                 line.quantity, line.price, line.amount},
                                line.itemId,
                                guest,
                                receipt.checkIn.toJulianDay(),
                                line.lineNo};
            ordered.append(printed);
        }
    }
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return std::nullopt;
    for (; !records->eof(); records->moveNext()) {
        const QString guest = fieldText(*records, u"ID").toCaseFolded();
        const QDate checkIn = records->value(u"CKIDATE").toDate().date();
        const Variant issuedOn = records->value(u"RYOSYUDT");
        // A live line whose stay, issue date and receipt number match a listed receipt is skipped
        // so it is not counted twice; a line with a null RYOSYUDT is kept.
        if (!issuedOn.isNull() &&
            kept.contains({StayKey{guest, checkIn, date},
                           {issuedOn.toDate().date().toJulianDay(),
                            NullToDefault(records->value(u"RYOSYUNO")).toInt64()}}))
            continue;
        const std::optional<Currency> price = records->value(u"TANKA").checkedCurrency();
        // SURYO is a double column: taken as money at once, and multiplied as the bill does.
        const std::optional<Currency> quantity = records->value(u"SURYO").checkedCurrency();
        // The amount is price times quantity in money; for example, 3000 and 0.5 give 1500. A
        // missing or oversized value ends the read with a message.
        const std::optional<Currency> amount =
            price && quantity ? price->times(*quantity) : std::nullopt;
        if (!amount) {
            closeRecords(records);
            return TellAmountTooLarge();
        }
        const QString itemId = fieldText(*records, u"ITEMID");
        // A null MASTERID means the left join found no master item, so the line is named from its
        // item id.
        const QString name = records->value(u"MASTERID").isNull() ? MissingItemName(itemId)
                                                                  : fieldText(*records, u"KAMOKU");
        OrderedLine line{{fieldText(*records, u"KBN"), name, *quantity, *price, *amount},
                         itemId,
                         guest,
                         checkIn.toJulianDay(),
                         NullToDefault(records->value(u"LNO")).toInt64()};
        ordered.append(line);
    }
    closeRecords(records);
    // Lines of one item in a fixed order, the same on every database.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const OrderedLine& a, const OrderedLine& b) { return a.order() < b.order(); });
    QList<DailyLine> lines;
    lines.reserve(ordered.size());
    for (const OrderedLine& line : ordered)
        lines.append(line.line);
    return lines;
}

// Reads the stays checking out on the date, ordered by check-in and then guest id.
std::optional<QList<StayBills>> readDailyBills(QDate date, const BillMasters& masters) {
    const QString day = date.toString(QStringLiteral("#yyyy/MM/dd#"));
    return ReadStayBills(masters, QStringLiteral("T_KVX_RIYOU.CKODATE = ") + day,
                         QStringLiteral("CKODATE = ") + day,
                         QStringLiteral("T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.ID"));
}

std::optional<ReportSheet> dailySalesSheet(QDate date, const QList<DailyLine>& lines,
                                           const QList<StayBills>& bills) {
    ReportSheet sheet;
    SheetCells& cells = sheet.cells;
    const auto put = [&](const char* column, int row, const Variant& value) {
        cells.append({QString::fromLatin1(column) + QString::number(row), value});
    };
    const auto money = [](Currency value) { return Variant::fromCurrency(value); };
    const auto label = [&](int row, const QString& text) {
        put("A", row, Variant::fromString(text));
    };
    put("D", 2, Variant::fromDate(makeDateTime(date)));

    // Rows start at 4, and previous holds the class of the section being written; it is empty
    // before the first line.
    int r = 4;
    QString previous;
    QMap<QString, Currency> classSums;
    for (const DailyLine& line : lines) {
        // On a change of class, the previous section's subtotal row is written before the next
        // heading; the input's order by class makes each class a single section.
        if (line.itemClass != previous) {
            if (!previous.isEmpty()) {
                label(r, QStringLiteral("　＊＊＊ ") + className(previous) +
                             QStringLiteral(" 小計 ＊＊＊"));
                put("D", r++, money(classSums.value(previous)));
            }
            label(r++, QStringLiteral("＊＊＊ ") + className(line.itemClass) +
                           QStringLiteral(" ＊＊＊"));
            previous = line.itemClass;
        }
        if (!classSums[line.itemClass].add(line.amount))
            return TellAmountTooLarge();
        label(r, line.itemName);
        put("B", r, money(line.quantity)); // a whole quantity reads as the same number
        put("C", r, money(line.unitPrice));
        // Class 4 lines show quantity and price but no amount, and their subtotal goes to column E
        // of the day's total row instead of into the total.
        if (line.itemClass != u"4")
            put("D", r, money(line.amount));
        ++r;
    }
    // The last section's subtotal closes the list, and for class 4 only its label is shown.
    label(r, QStringLiteral("　＊＊＊") + className(previous) + QStringLiteral(" 小計　＊＊＊"));
    if (previous != u"4")
        put("D", r, money(classSums.value(previous)));
    ++r;
    // What the day's bills collected besides the sales: each as charged on its receipt.
    BillTotals day;
    bool taxableUse = false; // the tax line shows even at a rate of 0
    for (const StayBills& stay : bills) {
        // Adds the bills' totals across stays, and taxableUse records whether any receipt had a
        // nonzero taxable base.
        if (!day.add(stay.totals))
            return TellAmountTooLarge();
        for (const ReceiptBill& receipt : stay.receipts)
            taxableUse = taxableUse || receipt.bill.taxable != Currency();
    }
    const auto collected = [&](const QString& name, Currency amount, bool shown) {
        if (!shown)
            return;
        label(r, QStringLiteral("　＊＊＊ ") + name + QStringLiteral("　＊＊＊"));
        put("D", r++, money(amount));
    };
    // Each collected line is shown only when it is nonzero, except tax, which is also shown
    // whenever a receipt had taxable use.
    collected(QStringLiteral("消費税計"), day.tax, taxableUse || day.tax != Currency());
    collected(QStringLiteral("サービス料計"), day.service, day.service != Currency());
    collected(QStringLiteral("入湯税計"), day.bathTax, day.bathTax != Currency());
    collected(QStringLiteral("宿泊税計"), day.lodgingTax, day.lodgingTax != Currency());
    // Day total = the class 1, 2 and 3 subtotals plus collected tax, service, bath tax and lodging
    // tax; for example, 10000 + 2000 + 0 + 1200 tax gives 13200, with class 4 set apart in E.
    const std::optional<Currency> total = Currency::sum(
        {classSums.value(QStringLiteral("1")), classSums.value(QStringLiteral("2")),
         classSums.value(QStringLiteral("3")), day.tax, day.service, day.bathTax, day.lodgingTax});
    if (!total)
        return TellAmountTooLarge();
    label(r, QStringLiteral("＊＊＊日次合計＊＊＊"));
    put("D", r, money(*total));
    put("E", r++, money(classSums.value(QStringLiteral("4"))));
    // The day's receipts: the total less the coupons and deposits taken on them.
    label(r, QStringLiteral("＊＊＊領収書合計＊＊＊"));
    // The receipts' total is the bills' own grandTotal, not recomputed from the rows above.
    put("D", r, money(day.grandTotal));
    sheet.framedRange = QStringLiteral("A3:E%1").arg(r);
    sheet.bodyRow = 4;
    return sheet;
}

// Masters are read first, and a failure skips the lines; bills are read only once the lines are
// known to be non-empty.
std::optional<ReportSheet> readDailySalesSheet(QDate date) {
    const std::optional<BillMasters> masters = ReadBillMasters();
    const auto lines = masters ? readDailyLines(date) : std::nullopt;
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty()) {
        showMessage(QStringLiteral("印刷するデータが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    const std::optional<QList<StayBills>> bills = readDailyBills(date, *masters);
    return bills ? dailySalesSheet(date, *lines, *bills) : std::nullopt;
}

} // namespace kvx
