#include "register/register_guest_fill.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

// The guest window's limits, and the columns' own.
constexpr int kAddressBytes = 50;
constexpr int kPrefectureChars = 20;
constexpr int kPostNoChars = 10;
constexpr int kTelephoneChars = 20;
constexpr int kMailChars = 30;

QString emptyIn(const QString& column) {
    return QStringLiteral(" AND (") + column + QStringLiteral(" IS NULL OR ") + column +
           QStringLiteral(" = '')");
}

QString update(const QString& guestId, const QString& assignments) {
    return QStringLiteral("UPDATE T_KVX_USER SET ") + assignments + QStringLiteral(", UPDDATE = ") +
           ToSqlLiteral(CurrentStamp()) + QStringLiteral(" WHERE ID = ") + ToSqlLiteral(guestId);
}

bool addressFits(const RegisterPerson& p) {
    return p.postNo.trimmed().size() <= kPostNoChars &&
           p.adrs1.trimmed().size() <= kPrefectureChars &&
           AnsiByteLength(p.adrs1.trimmed()) <= kAddressBytes &&
           AnsiByteLength(p.adrs2.trimmed()) <= kAddressBytes &&
           AnsiByteLength(p.adrs3.trimmed()) <= kAddressBytes;
}

} // namespace

QStringList GuestFillStatements(const QString& guestId, const RegisterPerson& first) {
    QStringList statements;
    const bool address = !(first.adrs1.trimmed().isEmpty() && first.adrs2.trimmed().isEmpty() &&
                           first.adrs3.trimmed().isEmpty());
    if (address && addressFits(first)) {
        statements << update(guestId, QStringLiteral("POSTNO = ") + ToSqlLiteral(first.postNo) +
                                          QStringLiteral(", ADRS1 = ") + ToSqlLiteral(first.adrs1) +
                                          QStringLiteral(", ADRS2 = ") + ToSqlLiteral(first.adrs2) +
                                          QStringLiteral(", ADRS3 = ") +
                                          ToSqlLiteral(first.adrs3)) +
                          emptyIn(QStringLiteral("POSTNO")) + emptyIn(QStringLiteral("ADRS1")) +
                          emptyIn(QStringLiteral("ADRS2")) + emptyIn(QStringLiteral("ADRS3"));
    }
    // The register shows the mobile number, or the second address, when the first is empty:
    // that one is not copied over into the first.
    const QString telephone = first.telNo.trimmed();
    if (!telephone.isEmpty() && telephone.size() <= kTelephoneChars) {
        statements << update(guestId, QStringLiteral("TELNO = ") + ToSqlLiteral(telephone)) +
                          emptyIn(QStringLiteral("TELNO")) +
                          QStringLiteral(" AND (KEITAI IS NULL OR KEITAI <> ") +
                          ToSqlLiteral(telephone) + u')';
    }
    const QString mail = first.mail.trimmed();
    if (!mail.isEmpty() && mail.size() <= kMailChars) {
        statements << update(guestId, QStringLiteral("MAILADR1 = ") + ToSqlLiteral(mail)) +
                          emptyIn(QStringLiteral("MAILADR1")) +
                          QStringLiteral(" AND (MAILADR2 IS NULL OR MAILADR2 <> ") +
                          ToSqlLiteral(mail) + u')';
    }
    return statements;
}

} // namespace kvx
