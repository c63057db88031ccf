/*
 * Turns the holiday grid's "mm/dd" cells into dates of a fiscal year, finds the first row that
 * cannot be stored, reads a year's stored holidays and builds the statements that replace them.
 * holidaySaveProblem has to run before holidaySaveStatements, because the statements take every
 * row's date as already valid.
 */
#include "masters/holiday_rows.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QRegularExpression>

namespace kvx {

namespace {

QString yearLiteral(int fiscalYear) {
    return ToSqlLiteral(Variant::fromLong(fiscalYear));
}

QString dateLiteral(const QString& text) {
    // Dates are written between '#' delimiters in the SQL text; the stamp gets the same wrapping.
    return u'#' + text + u'#';
}

} // namespace

std::optional<QDate> holidayDateInFiscalYear(const QString& monthDay, int fiscalYear) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch match = shape.match(monthDay.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int month = match.captured(1).toInt();
    const int day = match.captured(2).toInt();
    // April to December fall in the fiscal year itself and January to March in the next one. For
    // fiscal 2024, "4/29" gives 2024-04-29 and "3/20" gives 2025-03-20. "2/29" is valid only when
    // the following calendar year is a leap year, and a month such as 13 never is, so these give
    // nullopt.
    const QDate date(month >= 4 ? fiscalYear : fiscalYear + 1, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString holidaySaveProblem(const QList<HolidayRow>& rows, int fiscalYear) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString problem;
        if (!holidayDateInFiscalYear(rows.at(i).day, fiscalYear))
            problem = QStringLiteral("行目の日付が未入力であるか不正な日付です。");
        else if (rows.at(i).name.trimmed().isEmpty())
            problem = QStringLiteral("行目の祝日名称が未入力です。");
        // The date check comes before the name check, so a row missing both reports its date. The
        // row number in the message is 1-based.
        if (!problem.isEmpty())
            return QString::number(i + 1) + problem;
    }
    return {};
}

std::optional<QList<NationalHoliday>> storedHolidays(int fiscalYear) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_HOLIDAY WHERE NENDO = ") +
                    yearLiteral(fiscalYear) + QStringLiteral(" ORDER BY HOLDATE"));
    if (!records)
        return std::nullopt;
    QList<NationalHoliday> days;
    for (; !records->eof(); records->moveNext())
        days.append({NullToDefault(records->field(u"HOLDATE")).toDate().date(),
                     fieldText(*records, u"HOLNAME")});
    closeRecords(records);
    return days;
}

QStringList holidaySaveStatements(const QList<HolidayRow>& rows, int fiscalYear,
                                  const QString& stamp) {
    const QString year = yearLiteral(fiscalYear);
    const QString stampLiteral = dateLiteral(stamp);
    QStringList statements{QStringLiteral("DELETE FROM T_KVX_HOLIDAY WHERE NENDO = ") + year};
    for (const HolidayRow& row : rows) {
        // Unchecked dereference: every row must already have passed holidaySaveProblem for this
        // same fiscal year.
        const QDate date = *holidayDateInFiscalYear(row.day, fiscalYear);
        const QString values =
            QStringList{year, dateLiteral(date.toString(QStringLiteral("yyyy/MM/dd"))),
                        ToSqlLiteral(row.name), stampLiteral, stampLiteral}
                .join(u',');
        // Values are positional: year, date, name, then the stamp twice.
        statements << QStringLiteral("INSERT INTO T_KVX_HOLIDAY VALUES (") + values + u')';
    }
    return statements;
}

} // namespace kvx
