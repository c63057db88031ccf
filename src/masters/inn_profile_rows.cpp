/*
 * Holds the inn-profile rules the window applies: ordered save checks, normalizing the
 * registration number, reading the single T_KVX_HOTEL row together with the separately stored
 * number, and replacing that row. kColumns pairs each InnProfile member with its column in insert
 * order, so reading and saving share one mapping. saveInnProfile only issues statements inside a
 * transaction the caller has begun and then commits.
 */
#include "masters/inn_profile_rows.h"

#include "masters/invoice_setting_store.h"
#include "masters/registration_number_check.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

// 25 full-width characters.
constexpr int kMaxBytes = 50;

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool tooLong(const QString& text) {
    // Length is counted in bytes, not characters, so mixed text passes as long as its bytes total
    // at most kMaxBytes.
    return AnsiByteLength(text) > kMaxBytes;
}

bool badRegistrationNumber(const QString& typed) {
    const QString number = normalizedRegistrationNumber(typed);
    // A blank number is allowed and means not registered; only a non-empty number must have the
    // right shape.
    return !number.isEmpty() && !IsRegistrationNumber(number);
}

// The columns of T_KVX_HOTEL before its stamps, in the order of the fields.
const struct {
    QString InnProfile::*field;
    const char16_t* column;
} kColumns[] = {
    {&InnProfile::name, u"NAME"},      {&InnProfile::postNo, u"POSTNO"},
    {&InnProfile::address1, u"ADRS1"}, {&InnProfile::address2, u"ADRS2"},
    {&InnProfile::tel, u"TELNO"},      {&InnProfile::fax, u"FAXNO"},
    {&InnProfile::email, u"EMAIL"},    {&InnProfile::url, u"URL"},
};

} // namespace

std::optional<InnProfileProblem> innProfileSaveProblem(const InnProfile& p) {
    const struct {
        bool failed;
        QString InnProfile::*field;
        const char16_t* message;
    } checks[] = {
        {isBlank(p.name), &InnProfile::name, u"貴館名が未入力です。"},
        {tooLong(p.name), &InnProfile::name,
         u"貴館名の入力可能な文字数（全角25文字以内）を超過してます。"},
        {isBlank(p.postNo), &InnProfile::postNo, u"郵便番号が未入力です。"},
        {isBlank(p.address1), &InnProfile::address1, u"所在地１が未入力です。"},
        {tooLong(p.address1), &InnProfile::address1,
         u"所在地１の入力可能な文字数（全角25文字以内）を超過してます。"},
        {tooLong(p.address2), &InnProfile::address2,
         u"所在地２の入力可能な文字数（全角25文字以内）を超過してます。"},
        {isBlank(p.tel), &InnProfile::tel, u"電話番号が未入力です。"},
        {isBlank(p.fax), &InnProfile::fax, u"FAX番号が未入力です。"},
        {badRegistrationNumber(p.registrationNumber), &InnProfile::registrationNumber,
         u"登録番号は「T」に続けて13桁の数字で入力してください。"},
    };
    for (const auto& check : checks) {
        if (check.failed)
            return InnProfileProblem{check.field, QString::fromUtf16(check.message)};
    }
    return std::nullopt;
}

QString normalizedRegistrationNumber(const QString& typed) {
    // NFKC turns full-width letters and digits into half-width ones, then uppercasing follows. For
    // example, " ｔ１２３ " becomes "T123".
    return typed.trimmed().normalized(QString::NormalizationForm_KC).toUpper();
}

bool registrationCheckDigitFails(const InnProfile& profile) {
    const QString number = normalizedRegistrationNumber(profile.registrationNumber);
    // An empty number never fails here, matching the save check that lets it stay blank.
    return !number.isEmpty() && !RegistrationCheckDigitMatches(number);
}

std::optional<InnProfile> storedInnProfile() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_HOTEL"));
    if (!records)
        return std::nullopt;
    InnProfile profile;
    // When the table has no row, every profile field stays empty rather than the read failing.
    if (!records->eof()) {
        for (const auto& [field, column] : kColumns)
            profile.*field = fieldText(*records, column);
    }
    closeRecords(records);
    // The number comes from the invoice settings. If they cannot be read, it stays empty while the
    // hotel row still loads.
    if (const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings())
        profile.registrationNumber = invoice->registrationNumber;
    return profile;
}

bool saveInnProfile(SaveTransaction& transaction, const InnProfile& profile, const QString& stamp) {
    QStringList values;
    for (const auto& column : kColumns)
        values << ToSqlLiteral(profile.*column.field);
    // The stamp is quoted as a plain text literal and used for both stamp columns.
    const QString stampLiteral = u'\'' + stamp + u'\'';
    values << stampLiteral << stampLiteral;
    // The whole table is cleared before the single row is inserted, so exactly one row remains.
    // The && chain stops at the first failed statement.
    return transaction.exec(QStringLiteral("DELETE FROM T_KVX_HOTEL")) &&
           transaction.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES (") + values.join(u',') +
                            u')') &&
           storeInvoiceSetting(
               transaction, QStringLiteral("TOROKUNO"),
               ToSqlLiteral(normalizedRegistrationNumber(profile.registrationNumber)));
}

} // namespace kvx
