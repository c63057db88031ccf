#include "masters/environment_settings.h"

#include "masters/invoice_setting_store.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QRegularExpression>
#include <QStringList>

namespace kvx {

namespace {

// Compared as written, so that 99.99001 is above 99.99 however many decimals it has.
bool withinRange(const QString& text, Currency maximum) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*\d+(\.\d+)?\s*$)"));
    if (!form.match(text).hasMatch())
        return false;
    const std::optional<std::strong_ordering> order = Currency::compareText(text, maximum);
    return order && *order <= 0; // beyond money is above any limit
}

} // namespace

QString environmentSaveProblem(const EnvironmentRow& row) {
    if (row.bathTaxPersons < 0)
        return QStringLiteral("入湯税対象区分が未選択です。");
    if (row.bathTaxPer < 0)
        return QStringLiteral("入湯税課税対象が未選択です。");
    if (row.receiptName < 0)
        return QStringLiteral("領収書宛名出力指示が未選択です。");
    if (!row.taxRate.isEmpty() && !withinRange(row.taxRate, kLargestTaxRate))
        return QStringLiteral("消費税率には0～99.99の数値を入力して下さい。");
    if (!row.serviceRate.isEmpty() && !withinRange(row.serviceRate, Currency::fromYen(100)))
        return QStringLiteral("サービス料(%)には0～100の数値を入力して下さい。");
    if (!row.bathTax.isEmpty() &&
        !(isWholeNumber(row.bathTax) && withinRange(row.bathTax, Currency::fromYen(99999))))
        return QStringLiteral("入湯税額には0～99,999の整数を入力して下さい。");
    if (!row.reducedRate.isEmpty() && !withinRange(row.reducedRate, kLargestTaxRate))
        return QStringLiteral("軽減税率には0～99.99の数値を入力して下さい。");
    return {};
}

QString environmentInsertSql(const EnvironmentRow& row) {
    const QStringList values = {
        ToSqlLiteral(row.taxRate),
        ToSqlLiteral(row.serviceRate),
        ToSqlLiteral(row.bathTax),
        ToSqlLiteral(Variant::fromLong(row.bathTaxPersons)),
        ToSqlLiteral(Variant::fromLong(row.bathTaxPer)),
        ToSqlLiteral(Variant::fromLong(row.receiptName)),
        ToSqlLiteral(Variant::fromLong(row.paper)),
    };
    return QStringLiteral("INSERT INTO T_KVX_ENV VALUES ( ") + values.join(u',') + u')';
}

QString reducedRateLiteral(const EnvironmentRow& row) {
    const std::optional<Currency> rate = Currency::parse(row.reducedRate.trimmed());
    return rate ? ToSqlLiteral(Variant::fromCurrency(*rate)) : QStringLiteral("Null");
}

std::optional<EnvironmentRow> storedEnvironmentRow() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV"));
    if (!records)
        return std::nullopt;
    std::optional<EnvironmentRow> row;
    if (!records->eof()) {
        const auto index = [&](QStringView column) {
            return int(NullToDefault(records->field(column)).toInt64());
        };
        row = EnvironmentRow{fieldText(*records, u"SYOHIZEI"),
                             fieldText(*records, u"SVCRATE"),
                             fieldText(*records, u"NYUTOZEI"),
                             index(u"NYUTOZEIKB"),
                             index(u"NYUTOZEITAISYO"),
                             index(u"RYOSYUNAME"),
                             index(u"PRINTER"),
                             {}};
    }
    closeRecords(records);
    return row;
}

std::optional<QString> storedReducedRate() {
    if (const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings())
        return invoice->reducedRate.toString();
    return std::nullopt;
}

bool saveEnvironment(SaveTransaction& transaction, const EnvironmentRow& row) {
    return transaction.exec(QStringLiteral("DELETE FROM T_KVX_ENV")) &&
           transaction.exec(environmentInsertSql(row)) &&
           storeInvoiceSetting(transaction, QStringLiteral("KEIGEN"), reducedRateLiteral(row));
}

} // namespace kvx
