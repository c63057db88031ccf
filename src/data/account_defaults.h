// The accounts kvx posts an issued receipt to, as an inn starts with them (T_KVX_KANJO): one
// row per posting — sales at each rate, service charge, consumption tax kept apart, the local
// taxes held for the town, advances, deposits and coupons, and one debit per payment method —
// with the account's name and code, its sub-account and its tax category. Written with the
// table only, so what the inn changed later stays as it is.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

struct StoredAccount {
    QString posting;     // what kvx posts there: "sales.standard", "payment.2", "lodgingtax.CODE"
    QString name;        // 勘定科目
    QString code;        // the account's code in the inn's accounting program
    QString sub;         // 補助科目; may be empty
    QString taxCategory; // 課税売上, 非課税売上, 対象外
};

const QList<StoredAccount>& DefaultAccounts();

// The INSERTs of DefaultAccounts into T_KVX_KANJO.
QStringList AccountSeedStatements();

} // namespace kvx
