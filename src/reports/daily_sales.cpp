#include "reports/daily_sales.h"

#include "messages/message_box.h"
#include "reports/bill_sums.h"
#include "values/jet_date.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/missing_item.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QMap>

namespace kvx {

namespace {

QString className(const QString& itemClass) {
    static const QMap<QString, QString> names = {
        {QStringLiteral("1"), QStringLiteral("宿泊項目")},
        {QStringLiteral("2"), QStringLiteral("飲食項目")},
        {QStringLiteral("3"), QStringLiteral("非課税（立替等）項目")},
        {QStringLiteral("4"), QStringLiteral("入金項目")}};
    return names.value(itemClass);
}

std::nullopt_t tooLarge() {
    showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
    return std::nullopt;
}

} // namespace

std::variant<QDate, QString> dailyDateFromText(const QString& text) {
    const auto date = parseJetDate(text.trimmed());
    if (!date || !date->date().isValid() || text.contains(u':'))
        return QStringLiteral("日付指定が不正か未入力です。");
    return date->date();
}

std::optional<QList<DailyLine>> readDailyLines(QDate date) {
    const std::optional<QString> reduced = ReducedRateLineCondition();
    if (!reduced)
        return std::nullopt;
    // A line whose item is gone from the master still counts, under the receipt's name.
    const QString sql =
        QStringLiteral("SELECT T_KVX_MEISAI.KBN, T_KVX_MEISAI.KAMOKU AS ITEMID, "
                       "T_KVX_KOMOKU.ID AS MASTERID, T_KVX_KOMOKU.NAME AS KAMOKU, "
                       "T_KVX_MEISAI.SURYO, T_KVX_MEISAI.TANKA, T_KVX_KOMOKU.KAZEI, IIF(") +
        *reduced +
        QStringLiteral(", 1, 0) AS KEIGEN "
                       " FROM (T_KVX_RIYOU INNER JOIN T_KVX_MEISAI "
                       " ON T_KVX_RIYOU.CKODATE = T_KVX_MEISAI.CKODATE "
                       " AND T_KVX_RIYOU.CKIDATE = T_KVX_MEISAI.CKIDATE "
                       " AND T_KVX_RIYOU.ID = T_KVX_MEISAI.ID) "
                       " LEFT JOIN T_KVX_KOMOKU ON T_KVX_MEISAI.KBN = T_KVX_KOMOKU.KBN "
                       " AND T_KVX_MEISAI.KAMOKU = T_KVX_KOMOKU.ID "
                       " WHERE T_KVX_RIYOU.CKODATE = #%1#"
                       // Lines of one item in a fixed order, the same on every database.
                       " ORDER BY T_KVX_MEISAI.KBN, T_KVX_MEISAI.KAMOKU, T_KVX_MEISAI.ID, "
                       "T_KVX_MEISAI.CKIDATE, T_KVX_MEISAI.LNO ")
            .arg(date.toString(QStringLiteral("yyyy/MM/dd")));
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return std::nullopt;
    QList<DailyLine> lines;
    for (; !records->eof(); records->moveNext()) {
        const std::optional<Currency> price = records->value(u"TANKA").checkedCurrency();
        if (!price) {
            closeRecords(records);
            return tooLarge();
        }
        const QString name = records->value(u"MASTERID").isNull()
                                 ? MissingItemName(fieldText(*records, u"ITEMID"))
                                 : fieldText(*records, u"KAMOKU");
        lines.append({fieldText(*records, u"KBN"), name, records->value(u"SURYO").toDouble(),
                      *price, qint32(records->value(u"KAZEI").toInt64()),
                      records->value(u"KEIGEN").toInt64() == 1});
    }
    closeRecords(records);
    return lines;
}

std::optional<ReportSheet> dailySalesSheet(QDate date, const QList<DailyLine>& lines,
                                           const TaxRates& rates) {
    ReportSheet sheet;
    SheetCells& cells = sheet.cells;
    const auto put = [&](const char* column, int row, const Variant& value) {
        cells.append({QString::fromLatin1(column) + QString::number(row), value});
    };
    const auto money = [](Currency value) { return Variant::fromCurrency(value); };
    put("D", 2, Variant::fromDate(makeDateTime(date)));

    int r = 4;
    QString previous;
    QMap<QString, Currency> classSums;
    BillSums bill;
    for (const DailyLine& line : lines) {
        if (line.itemClass != previous) {
            if (!previous.isEmpty()) {
                put("A", r,
                    Variant::fromString(QStringLiteral("　＊＊＊ ") + className(previous) +
                                        QStringLiteral(" 小計 ＊＊＊")));
                put("D", r++, money(classSums.value(previous)));
            }
            put("A", r++,
                Variant::fromString(QStringLiteral("＊＊＊ ") + className(line.itemClass) +
                                    QStringLiteral(" ＊＊＊")));
            previous = line.itemClass;
        }
        const std::optional<Currency> amount = lineAmount(line.unitPrice, line.quantity);
        if (!amount || !bill.add(line.itemClass, line.kazei, *amount, line.reduced) ||
            !classSums[line.itemClass].add(*amount))
            return tooLarge();
        put("A", r, Variant::fromString(line.itemName));
        put("B", r, Variant::fromDouble(line.quantity));
        put("C", r, money(line.unitPrice));
        if (line.itemClass != u"4")
            put("D", r, money(*amount));
        ++r;
    }
    put("A", r,
        Variant::fromString(QStringLiteral("　＊＊＊") + className(previous) +
                            QStringLiteral(" 小計　＊＊＊")));
    if (previous != u"4")
        put("D", r, money(classSums.value(previous)));
    ++r;
    Currency tax;
    if (bill.taxable != Currency()) {
        const std::optional<Currency> dayTax = TaxByRates(bill.taxable, bill.taxableReduced, rates);
        if (!dayTax)
            return tooLarge();
        tax = *dayTax;
        put("A", r,
            Variant::fromString(QStringLiteral("　＊＊＊") + QStringLiteral(" 消費税計　＊＊＊")));
        put("D", r++, money(tax));
    }
    const std::optional<Currency> total =
        Currency::sum({classSums.value(QStringLiteral("1")), classSums.value(QStringLiteral("2")),
                       classSums.value(QStringLiteral("3")), tax});
    if (!total)
        return tooLarge();
    put("A", r, Variant::fromString(QStringLiteral("＊＊＊日次合計＊＊＊")));
    put("D", r, money(*total));
    put("E", r, money(classSums.value(QStringLiteral("4"))));
    sheet.framedRange = QStringLiteral("A3:E%1").arg(r);
    return sheet;
}

} // namespace kvx
