#include "billing/lodging_tax_rules.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

QString dayLiteral(QDate date) {
    return date.toString(QStringLiteral("#yyyy/MM/dd#"));
}

// The rows of a table of rules in its order; SOURCE read only when `withSource`.
std::optional<QList<ListedLodgingTax>> readListed(const QString& table, const QString& where,
                                                  bool withSource, bool& tooLarge) {
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM ") + table + where +
                                               QStringLiteral(" ORDER BY CODE, FROMDATE, LOWER"));
    if (!r)
        return std::nullopt;
    QList<ListedLodgingTax> rows;
    for (; !r->eof(); r->moveNext()) {
        const auto money = [&](QStringView name) -> std::optional<std::optional<Currency>> {
            const Variant value = r->value(name);
            if (value.isNull())
                return std::optional<Currency>();
            const std::optional<Currency> amount = value.checkedCurrency();
            if (!amount)
                return std::nullopt;
            return amount;
        };
        const auto lower = money(u"LOWER");
        const auto upper = money(u"UPPER");
        const auto amount = money(u"AMOUNT");
        const auto rate = money(u"RATE");
        if (!lower || !upper || !amount || !rate) {
            tooLarge = true;
            continue;
        }
        LodgingTaxRule rule;
        rule.code = fieldText(*r, u"CODE");
        rule.name = fieldText(*r, u"NAME");
        rule.from = r->value(u"FROMDATE").toDate().date();
        rule.to = r->value(u"TODATE").toDate().date();
        rule.lower = lower->value_or(Currency());
        rule.upper = *upper;
        rule.amount = *amount;
        rule.rate = rule.amount ? std::nullopt : *rate;
        rule.childFree = NullToDefault(r->value(u"CHILDFREE")).toInt64() == 1;
        rows.append({rule, withSource ? fieldText(*r, u"SOURCE") : QString()});
    }
    closeRecords(r);
    return rows;
}

std::optional<QList<LodgingTaxRule>> readRules(const QString& where, bool& tooLarge) {
    const std::optional<QList<ListedLodgingTax>> rows =
        readListed(QStringLiteral("T_KVX_SYUKUZEI"), where, false, tooLarge);
    if (!rows)
        return std::nullopt;
    QList<LodgingTaxRule> rules;
    for (const ListedLodgingTax& row : *rows)
        rules.append(row.rule);
    return rules;
}

// The insert of a rule into `table`, with `more` columns and their values after its own.
QString insertSql(const QString& table, const LodgingTaxRule& rule, const QString& moreColumns,
                  const QStringList& moreValues) {
    const auto date = [](QDate d) { return d.isValid() ? dayLiteral(d) : QStringLiteral("NULL"); };
    const auto money = [](const std::optional<Currency>& amount) {
        return amount ? amount->toString() : QStringLiteral("NULL");
    };
    return QStringLiteral("INSERT INTO ") + table +
           QStringLiteral(" (CODE, NAME, FROMDATE, TODATE, LOWER, UPPER, AMOUNT, RATE, "
                          "CHILDFREE") +
           moreColumns + QStringLiteral(") VALUES (") +
           (QStringList{ToSqlLiteral(rule.code), ToSqlLiteral(rule.name), date(rule.from),
                        date(rule.to), rule.lower.toString(), money(rule.upper), money(rule.amount),
                        money(rule.rate),
                        rule.childFree ? QStringLiteral("1") : QStringLiteral("0")} +
            moreValues)
               .join(u',') +
           u')';
}

} // namespace

std::optional<LodgingTaxRules> ReadLodgingTaxRules(bool& tooLarge) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT CODE FROM T_KVX_SYUKUZEIUSE ORDER BY CODE"));
    if (!r)
        return std::nullopt;
    LodgingTaxRules rules;
    for (; !r->eof(); r->moveNext()) {
        const QString code = fieldText(*r, u"CODE").trimmed();
        if (!code.isEmpty())
            rules.authorities.append(code);
    }
    closeRecords(r);
    if (rules.authorities.isEmpty())
        return rules;
    std::optional<QList<LodgingTaxRule>> rows =
        readRules(QStringLiteral(" WHERE CODE IN (SELECT CODE FROM T_KVX_SYUKUZEIUSE)"), tooLarge);
    if (!rows)
        return std::nullopt;
    rules.rows = std::move(*rows);
    return rules;
}

std::optional<QList<LodgingTaxRule>> ReadAllLodgingTaxRules(bool& tooLarge) {
    return readRules(QString(), tooLarge);
}

QString LodgingTaxRuleInsertSql(const LodgingTaxRule& rule) {
    return insertSql(QStringLiteral("T_KVX_SYUKUZEI"), rule, {}, {});
}

std::optional<QList<ListedLodgingTax>> ReadImportedLodgingTaxList(bool& tooLarge) {
    return readListed(QStringLiteral("T_KVX_SYUKUZEITORI"), {}, true, tooLarge);
}

QString ImportedLodgingTaxInsertSql(const ListedLodgingTax& row) {
    return insertSql(QStringLiteral("T_KVX_SYUKUZEITORI"), row.rule, QStringLiteral(", SOURCE"),
                     {ToSqlLiteral(row.source)});
}

QString SchoolTripExemption() {
    return QStringLiteral("修学旅行・学校行事");
}

std::optional<QSet<StayKey>> ReadLodgingTaxExemptStays() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ID, CKIDATE, CKODATE FROM T_KVX_SYUKUZEIMEN"));
    if (!r)
        return std::nullopt;
    QSet<StayKey> stays;
    for (; !r->eof(); r->moveNext()) {
        stays.insert({fieldText(*r, u"ID"), r->value(u"CKIDATE").toDate().date(),
                      r->value(u"CKODATE").toDate().date()});
    }
    closeRecords(r);
    return stays;
}

std::optional<bool> IsLodgingTaxExempt(const QString& guestId, QDate checkIn, QDate checkOut) {
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYUKUZEIMEN WHERE ID = ") +
            ToSqlLiteral(guestId) + QStringLiteral(" AND CKIDATE = ") + dayLiteral(checkIn) +
            QStringLiteral(" AND CKODATE = ") + dayLiteral(checkOut),
        u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64() > 0;
}

std::optional<QHash<QString, Currency>> ReadMealParts(const QString& kbn, bool& tooLarge) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ID, SYOKUJI FROM T_KVX_KOMOKUZEI WHERE KBN = ") +
                    ToSqlLiteral(kbn) + QStringLiteral(" AND SYOKUJI > 0"));
    if (!r)
        return std::nullopt;
    QHash<QString, Currency> parts;
    for (; !r->eof(); r->moveNext()) {
        const std::optional<Currency> part = r->value(u"SYOKUJI").checkedCurrency();
        if (part)
            parts.insert(fieldText(*r, u"ID"), *part);
        else
            tooLarge = true;
    }
    closeRecords(r);
    return parts;
}

std::optional<bool> ReadDayUseBathTaxFree() {
    const std::optional<Variant> value =
        QueryFirstValue(QStringLiteral("SELECT HIGAERIMEN FROM T_KVX_NYUTOZEISET"), u"HIGAERIMEN");
    if (!value)
        return std::nullopt;
    return NullToDefault(*value).toInt64() == 1;
}

} // namespace kvx
