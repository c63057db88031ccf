#include "reports/sales_summary.h"

#include "reports/bill_sums.h"
#include "values/jet_date.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QRegularExpression>

namespace kvx {

namespace {

QString jetDate(QDate date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

// Day, month and grand sums of the three value columns.
struct Sums {
    Currency charges;
    Currency tax;
    void add(const SalesStay& stay) {
        charges += stay.charges;
        tax += stay.tax;
    }
};

class SheetWriter {
public:
    SheetWriter(SheetCells& cells) : m_cells(cells) {}
    void text(char column, int row, const QString& text) {
        m_cells.append({cellName(column, row), Variant::fromString(text)});
    }
    void money(char column, int row, Currency value) {
        m_cells.append({cellName(column, row), Variant::fromCurrency(value)});
    }
    void date(char column, int row, QDate value) {
        m_cells.append({cellName(column, row), Variant::fromDate(makeDateTime(value))});
    }
    void values(int row, const Sums& sums) {
        money('C', row, sums.charges);
        money('D', row, sums.tax);
        money('E', row, sums.charges + sums.tax);
    }

private:
    static QString cellName(char column, int row) { return CellAddress(column - 'A' + 1, row); }
    SheetCells& m_cells;
};

} // namespace

std::optional<QDate> monthOfText(const QString& text) {
    static const QRegularExpression yearMonth(
        QStringLiteral("^\\s*(\\d{4})\\s*(?:[/-]|年)\\s*(\\d{1,2})\\s*月?\\s*$"));
    if (const QRegularExpressionMatch m = yearMonth.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), 1);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    const auto date = parseJetDate(text.trimmed());
    if (!date || !date->date().isValid() || text.trimmed().contains(u':'))
        return std::nullopt;
    return QDate(date->date().year(), date->date().month(), 1);
}

std::variant<SalesPeriod, QString> salesPeriodFromTexts(const QString& startText,
                                                        const QString& endText) {
    const auto start = monthOfText(startText);
    if (!start)
        return QStringLiteral("開始年月が不正か未入力です。");
    const auto end = monthOfText(endText);
    if (!end)
        return QStringLiteral("終了年月が不正か未入力です。");
    if (*start > *end)
        return QStringLiteral("開始年月に終了年月よりも先の値が設定されました。");
    return SalesPeriod{*start, end->addMonths(1)};
}

std::optional<QList<SalesStay>> readSalesStays(const SalesPeriod& period, double taxRatePercent) {
    // One row per stay, receipt number and kind of line; the bill adds them up.
    const QString sql =
        QStringLiteral(
            "SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, "
            "T_KVX_USER.NAME1, T_KVX_USER.NAME2, T_KVX_MEISAI.RYOSYUNO, T_KVX_MEISAI.KBN, "
            "T_KVX_KOMOKU.KAZEI, SUM(T_KVX_MEISAI.SURYO * T_KVX_MEISAI.TANKA) AS RIYOKIN "
            " FROM ((T_KVX_RIYOU INNER JOIN T_KVX_USER ON T_KVX_USER.ID = T_KVX_RIYOU.ID) "
            " INNER JOIN T_KVX_MEISAI ON (T_KVX_MEISAI.ID = T_KVX_RIYOU.ID "
            " AND T_KVX_MEISAI.CKIDATE = T_KVX_RIYOU.CKIDATE "
            " AND T_KVX_MEISAI.CKODATE = T_KVX_RIYOU.CKODATE)) "
            " LEFT JOIN T_KVX_KOMOKU ON (T_KVX_KOMOKU.ID = T_KVX_MEISAI.KAMOKU "
            " AND T_KVX_KOMOKU.KBN = T_KVX_MEISAI.KBN) "
            " WHERE T_KVX_RIYOU.CKODATE >= %1 AND T_KVX_RIYOU.CKODATE < %2 "
            " GROUP BY T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, "
            "T_KVX_USER.NAME1, T_KVX_USER.NAME2, T_KVX_MEISAI.RYOSYUNO, T_KVX_MEISAI.KBN, "
            "T_KVX_KOMOKU.KAZEI "
            " ORDER BY T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, T_KVX_RIYOU.ID, "
            "T_KVX_MEISAI.RYOSYUNO ")
            .arg(jetDate(period.start), jetDate(period.endExclusive));
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return std::nullopt;
    QList<SalesStay> stays;
    QString stayKey;
    QString receiptKey;
    BillSums receipt;
    const auto closeReceipt = [&] {
        if (!stays.isEmpty()) {
            stays.last().charges += receipt.charges();
            stays.last().tax += consumptionTax(receipt.taxable, taxRatePercent);
        }
        receipt = {};
    };
    for (; !records->eof(); records->moveNext()) {
        const QString key = fieldText(*records, u"ID") + u'|' + fieldText(*records, u"CKIDATE") +
                            u'|' + fieldText(*records, u"CKODATE");
        const QString receiptNo = key + u'|' + fieldText(*records, u"RYOSYUNO");
        if (receiptNo != receiptKey) {
            closeReceipt();
            receiptKey = receiptNo;
        }
        if (key != stayKey) {
            stayKey = key;
            stays.append({records->value(u"CKIDATE").toDate().date(),
                          fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2"),
                          {},
                          {}});
        }
        receipt.add(fieldText(*records, u"KBN"), qint32(records->value(u"KAZEI").toInt64()),
                    Currency::fromDouble(records->value(u"RIYOKIN").toDouble()));
    }
    closeReceipt();
    closeRecords(records);
    return stays;
}

ReportSheet salesSummarySheet(const SalesPeriod& period, const QList<SalesStay>& stays) {
    ReportSheet sheet;
    SheetWriter write(sheet.cells);
    const QString month = QStringLiteral("yyyy年MM月");
    write.text('B', 2,
               period.start.toString(month) + QStringLiteral(" ～ ") +
                   period.endExclusive.addMonths(-1).toString(month));
    int r = 4;
    Sums day, monthSums, grand;
    QDate previous; // no day yet: the first line always shows its date
    for (qsizetype i = 0; i < stays.size(); ++i) {
        const SalesStay& stay = stays[i];
        if (stay.checkIn != previous)
            write.date('A', r, stay.checkIn);
        write.text('B', r, stay.guestName);
        write.money('C', r, stay.charges);
        write.money('D', r, stay.tax);
        write.money('E', r, stay.charges + stay.tax);
        day.add(stay);
        monthSums.add(stay);
        grand.add(stay);
        previous = stay.checkIn;
        ++r;
        if (i + 1 < stays.size()) {
            const QDate next = stays[i + 1].checkIn;
            if (next != previous) {
                write.text('B', r, QStringLiteral("（日小計）"));
                write.values(r++, day);
                day = {};
            }
            if (next.year() != previous.year() || next.month() != previous.month()) {
                write.text('B', r, QStringLiteral("（月小計）"));
                write.values(r++, monthSums);
                monthSums = {};
            }
        }
    }
    write.text('B', r, QStringLiteral("（日小計）"));
    write.values(r++, day);
    write.text('B', r, QStringLiteral("（月小計）"));
    write.values(r++, monthSums);
    write.text('B', r, QStringLiteral("（総合計）"));
    write.values(r, grand);
    sheet.framedRange = QStringLiteral("A4:E%1").arg(r);
    return sheet;
}

} // namespace kvx
