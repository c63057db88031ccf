#include "zulcom/invoice_settings.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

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

bool IsRegistrationNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^T[0-9]{13}$"));
    return pattern.match(text).hasMatch();
}

} // namespace kvx
