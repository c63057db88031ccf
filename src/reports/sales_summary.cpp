#include "reports/sales_summary.h"

#include "messages/message_box.h"
#include "reports/bill_sums.h"
#include "values/jet_date.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QHash>
#include <QMap>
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
    // False when a sum, or the two together, would not fit in money.
    [[nodiscard]] bool add(const SalesStay& stay) {
        return charges.add(stay.charges) && tax.add(stay.tax) && charges.plus(tax);
    }
    Currency total() const { return charges + tax; } // add() has found that it fits
};

std::nullopt_t tooLarge() {
    showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
    return std::nullopt;
}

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
        money('E', row, sums.total());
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

namespace {

// The bill's T as SQL over T_KVX_MEISAI: classes "1" and "2" except the items marked
// non-taxable (KAZEI 1); a line whose item is gone counts as taxable, as KAZEI other than 1.
std::optional<QString> taxableCondition() {
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT KBN, ID FROM T_KVX_KOMOKU WHERE KAZEI = 1 AND KBN IN ('1', '2')"));
    if (!records)
        return std::nullopt;
    QMap<QString, QStringList> nonTaxable;
    for (; !records->eof(); records->moveNext())
        nonTaxable[fieldText(*records, u"KBN")].append(ToSqlLiteral(fieldText(*records, u"ID")));
    closeRecords(records);
    QStringList classes;
    for (const QString& kbn : {QStringLiteral("1"), QStringLiteral("2")}) {
        QString condition = QStringLiteral("(KBN = '%1'").arg(kbn);
        if (nonTaxable.contains(kbn))
            condition += QStringLiteral(" AND KAMOKU NOT IN (") + nonTaxable[kbn].join(u',') + u')';
        classes.append(condition + u')');
    }
    return classes.join(QStringLiteral(" OR "));
}

// One stay as both queries name it; the guest ID without regard to case, as the database
// compares it.
struct StayKey {
    QString guest;
    qint64 checkIn;
    qint64 checkOut;
    friend bool operator==(const StayKey&, const StayKey&) = default;
    friend size_t qHash(const StayKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.guest, key.checkIn, key.checkOut);
    }
};

// The key columns of a result, looked up once rather than by name on every row.
class StayKeyColumns {
public:
    explicit StayKeyColumns(const RecordSet& records)
        : m_guest(records.fieldIndex(u"ID")), m_checkIn(records.fieldIndex(u"CKIDATE")),
          m_checkOut(records.fieldIndex(u"CKODATE")) {}
    StayKey of(const RecordSet& records) const {
        return {records.value(m_guest).toString().toCaseFolded(), dayOf(records, m_checkIn),
                dayOf(records, m_checkOut)};
    }

private:
    static qint64 dayOf(const RecordSet& records, int column) {
        return records.value(column).toDate().date().toJulianDay();
    }
    int m_guest;
    int m_checkIn;
    int m_checkOut;
};

} // namespace

std::optional<QList<SalesStay>> readSalesStays(const SalesPeriod& period, const TaxRates& rates) {
    const auto range = [&](const QString& table) {
        return table + QStringLiteral("CKODATE >= ") + jetDate(period.start) +
               QStringLiteral(" AND ") + table + QStringLiteral("CKODATE < ") +
               jetDate(period.endExclusive);
    };
    // The stays of the period with their guest, in check-in order.
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, "
                       "T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM T_KVX_RIYOU, T_KVX_USER "
                       "WHERE ") +
        range(QStringLiteral("T_KVX_RIYOU.")) +
        QStringLiteral(" AND T_KVX_USER.ID = T_KVX_RIYOU.ID ORDER BY T_KVX_RIYOU.CKIDATE, "
                       "T_KVX_RIYOU.CKODATE, T_KVX_RIYOU.ID"));
    if (!records)
        return std::nullopt;
    QList<SalesStay> stays;
    QHash<StayKey, qsizetype> stayIndex;
    const StayKeyColumns stayColumns(*records);
    for (; !records->eof(); records->moveNext()) {
        stayIndex.insert(stayColumns.of(*records), stays.size());
        stays.append({records->value(u"CKIDATE").toDate().date(),
                      fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2"),
                      {},
                      {}});
    }
    closeRecords(records);

    // Per stay and receipt number: T + N + A, and T with its part at the reduced rate, whose
    // tax the receipt prints. Summed as floating point (exact for whole yen far past what money
    // holds), so a sum beyond money comes back as a number to refuse, not as the database's
    // integer overflow error.
    const auto taxable = taxableCondition();
    const auto reduced = taxable ? ReducedRateLineCondition() : std::nullopt;
    if (!reduced)
        return std::nullopt;
    records = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, RYOSYUNO, "
                       "SUM(IIF(KBN IN ('1', '2', '3'), 1.0 * SURYO * TANKA, 0)) AS RIYOKIN, "
                       "SUM(IIF(") +
        *taxable + QStringLiteral(", 1.0 * SURYO * TANKA, 0)) AS KAZEIKIN, SUM(IIF(") + *reduced +
        QStringLiteral(", 1.0 * SURYO * TANKA, 0)) AS KEIGENKIN FROM T_KVX_MEISAI WHERE ") +
        range(QString()) +
        // In the order of the check-out index, which the lines are then read in already grouped.
        QStringLiteral(" GROUP BY CKODATE, ID, CKIDATE, RYOSYUNO"));
    if (!records)
        return std::nullopt;
    QList<bool> charged(stays.size(), false);
    const StayKeyColumns lineColumns(*records);
    for (; !records->eof(); records->moveNext()) {
        const auto found = stayIndex.constFind(lineColumns.of(*records));
        if (found == stayIndex.cend())
            continue; // lines of no stay
        SalesStay& stay = stays[*found];
        // The database sums the lines; a sum beyond money comes back as a plain number.
        const std::optional<Currency> charges = records->value(u"RIYOKIN").checkedCurrency();
        const std::optional<Currency> taxable = records->value(u"KAZEIKIN").checkedCurrency();
        const std::optional<Currency> reduced = records->value(u"KEIGENKIN").checkedCurrency();
        const std::optional<Currency> tax =
            taxable && reduced ? TaxByRates(*taxable, *reduced, rates) : std::nullopt;
        if (!charges || !tax || !stay.charges.add(*charges) || !stay.tax.add(*tax)) {
            closeRecords(records);
            return tooLarge();
        }
        charged[*found] = true;
    }
    closeRecords(records);
    // A stay without any charge line is not listed.
    QList<SalesStay> listed;
    for (qsizetype i = 0; i < stays.size(); ++i) {
        if (charged[i])
            listed.append(stays[i]);
    }
    return listed;
}

std::optional<ReportSheet> salesSummarySheet(const SalesPeriod& period,
                                             const QList<SalesStay>& stays) {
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
        // The day's sum holds this stay's charges and tax together too.
        if (!day.add(stay) || !monthSums.add(stay) || !grand.add(stay))
            return tooLarge();
        if (stay.checkIn != previous)
            write.date('A', r, stay.checkIn);
        write.text('B', r, stay.guestName);
        write.money('C', r, stay.charges);
        write.money('D', r, stay.tax);
        write.money('E', r, stay.charges + stay.tax);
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
