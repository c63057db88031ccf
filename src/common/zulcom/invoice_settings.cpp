#include "zulcom/invoice_settings.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace kvx {

std::optional<InvoiceSettings> ReadInvoiceSettings() {
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_INVOICE"));
    if (!r)
        return std::nullopt;
    InvoiceSettings settings;
    if (!r->eof()) {
        settings.registrationNumber = fieldText(*r, u"TOROKUNO").trimmed();
        if (const Variant rate = r->field(u"KEIGEN").value; !rate.isNull())
            settings.reducedRate = rate.toCurrency();
    }
    closeRecords(r);
    return settings;
}

std::optional<QSet<QString>> ReadReducedRateItems(const QString& kbn) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ID FROM T_KVX_KOMOKUZEI WHERE KBN = ") +
                    ToSqlLiteral(kbn) + QStringLiteral(" AND KEIGEN = 1"));
    if (!r)
        return std::nullopt;
    QSet<QString> ids;
    for (; !r->eof(); r->moveNext())
        ids.insert(fieldText(*r, u"ID"));
    closeRecords(r);
    return ids;
}

std::optional<QString> ReducedRateLineCondition() {
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral(
        "SELECT T_KVX_KOMOKU.KBN, T_KVX_KOMOKU.ID FROM T_KVX_KOMOKUZEI, T_KVX_KOMOKU "
        "WHERE T_KVX_KOMOKUZEI.KEIGEN = 1 AND T_KVX_KOMOKU.KBN IN ('1', '2') "
        "AND T_KVX_KOMOKU.KBN = T_KVX_KOMOKUZEI.KBN AND T_KVX_KOMOKU.ID = T_KVX_KOMOKUZEI.ID "
        "AND (T_KVX_KOMOKU.KAZEI IS NULL OR T_KVX_KOMOKU.KAZEI <> 1)"));
    if (!r)
        return std::nullopt;
    QMap<QString, QStringList> ids;
    for (; !r->eof(); r->moveNext())
        ids[fieldText(*r, u"KBN")].append(ToSqlLiteral(fieldText(*r, u"ID")));
    closeRecords(r);
    if (ids.isEmpty())
        return QStringLiteral("(1 = 0)");
    QStringList classes;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        classes.append(QStringLiteral("(T_KVX_MEISAI.KBN = ") + ToSqlLiteral(it.key()) +
                       QStringLiteral(" AND T_KVX_MEISAI.KAMOKU IN (") + it->join(u',') +
                       QStringLiteral("))"));
    }
    return u'(' + classes.join(QStringLiteral(" OR ")) + u')';
}

std::optional<TaxRates> ReadTaxRates() {
    const std::optional<Variant> rate =
        QueryFirstValue(QStringLiteral("SELECT * FROM T_KVX_ENV "), u"SYOHIZEI");
    const std::optional<InvoiceSettings> invoice = rate ? ReadInvoiceSettings() : std::nullopt;
    if (!invoice)
        return std::nullopt;
    return TaxRates{NullToDefault(*rate).toDouble(), invoice->reducedRate.toDouble()};
}

std::optional<Currency> TaxByRates(Currency taxable, Currency reducedPart, const TaxRates& rates) {
    const std::optional<Currency> standardPart = taxable.minus(reducedPart);
    const std::optional<Currency> standard =
        standardPart ? TaxAtRate(*standardPart, rates.standard) : std::nullopt;
    const std::optional<Currency> reduced = TaxAtRate(reducedPart, rates.reduced);
    return standard && reduced ? standard->plus(*reduced) : std::nullopt;
}

bool IsRegistrationNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^T[0-9]{13}$"));
    return pattern.match(text).hasMatch();
}

} // namespace kvx
