#include "data/account_defaults.h"

namespace kvx {

const QList<StoredAccount>& DefaultAccounts() {
    // Names and codes as a small business's chart of accounts has them; the five payment
    // methods are those every inn starts with.
    static const QList<StoredAccount> accounts = {
        {QStringLiteral("sales.standard"), QStringLiteral("売上高"), QStringLiteral("4111"),
         QStringLiteral("宿泊売上"), QStringLiteral("課税売上")},
        {QStringLiteral("sales.reduced"), QStringLiteral("売上高"), QStringLiteral("4111"),
         QStringLiteral("飲食料品売上"), QStringLiteral("課税売上")},
        {QStringLiteral("sales.nontaxable"), QStringLiteral("売上高"), QStringLiteral("4111"),
         QStringLiteral("非課税売上"), QStringLiteral("非課税売上")},
        {QStringLiteral("service"), QStringLiteral("売上高"), QStringLiteral("4111"),
         QStringLiteral("サービス料"), QStringLiteral("課税売上")},
        {QStringLiteral("tax"), QStringLiteral("仮受消費税"), QStringLiteral("2171"), QString(),
         QStringLiteral("対象外")},
        {QStringLiteral("bathtax"), QStringLiteral("預り金"), QStringLiteral("2161"),
         QStringLiteral("入湯税"), QStringLiteral("対象外")},
        {QStringLiteral("lodgingtax"), QStringLiteral("預り金"), QStringLiteral("2161"),
         QStringLiteral("宿泊税"), QStringLiteral("対象外")},
        {QStringLiteral("advance"), QStringLiteral("立替金"), QStringLiteral("1181"), QString(),
         QStringLiteral("対象外")},
        {QStringLiteral("deposit"), QStringLiteral("前受金"), QStringLiteral("2151"), QString(),
         QStringLiteral("対象外")},
        {QStringLiteral("payment.1"), QStringLiteral("現金"), QStringLiteral("1111"), QString(),
         QStringLiteral("対象外")},
        {QStringLiteral("payment.2"), QStringLiteral("クレジット売掛金"), QStringLiteral("1152"),
         QString(), QStringLiteral("対象外")},
        {QStringLiteral("payment.3"), QStringLiteral("売掛金"), QStringLiteral("1151"),
         QStringLiteral("電子マネー・QR"), QStringLiteral("対象外")},
        {QStringLiteral("payment.4"), QStringLiteral("売掛金"), QStringLiteral("1151"), QString(),
         QStringLiteral("対象外")},
        {QStringLiteral("payment.5"), QStringLiteral("売掛金"), QStringLiteral("1151"),
         QStringLiteral("その他"), QStringLiteral("対象外")},
    };
    return accounts;
}

namespace {

// The defaults hold no quote.
QString quoted(const QString& text) {
    return u'\'' + text + u'\'';
}

} // namespace

QStringList AccountSeedStatements() {
    QStringList statements;
    for (const StoredAccount& a : DefaultAccounts()) {
        statements << QStringLiteral(
                          "INSERT INTO T_KVX_KANJO (POSTING, NAME, CODE, HOJO, ZEIKBN) VALUES (") +
                          QStringList{quoted(a.posting), quoted(a.name), quoted(a.code),
                                      quoted(a.sub), quoted(a.taxCategory)}
                              .join(u',') +
                          u')';
    }
    return statements;
}

} // namespace kvx
