#include "zulcom/staff_passwords.h"

#include "data/blank_trim.h"
#include "data/password_hash.h"
#include "messages/message_box.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

namespace kvx {

namespace {

// A plain password the start could not convert (the database refused then) is converted
// at its first login. A failure leaves it plain, which still lets the clerk in: nothing to
// tell.
void convertPlain(const Field& name, const Field& stored) {
    const QString hash = HashLegacyPassword(stored.value.toString());
    if (hash.isEmpty())
        return;
    QString sql = QStringLiteral("UPDATE T_KVX_SYAIN SET PASSWORD = ") + ToSqlLiteral(hash) +
                  QStringLiteral(" WHERE NAME = ") + ToSqlLiteral(name, 1) +
                  QStringLiteral(" AND PASSWORD = ") + ToSqlLiteral(stored, 1);
    qint32 flag = 0;
    G_DB->GF_ADOSQEXE2(sql, flag);
}

} // namespace

std::optional<StaffAccount> CheckStaffPassword(const QString& id, const QString& password) {
    // The row is found by its ID alone; the password is never part of the statement.
    const QString sql = QStringLiteral(" SELECT * FROM T_KVX_SYAIN ") +
                        QStringLiteral(" WHERE NAME = ") + ToSqlLiteral(id, 0, 0);
    std::unique_ptr<RecordSet> rs;
    qint32 flag = 0;
    if (!OpenQuery(rs, sql, flag))
        return std::nullopt;
    std::optional<StaffAccount> account;
    const Field stored = rs->field(u"password");
    if (rs->eof() || stored.value.isNull()) {
        MatchNoPassword(TrimBlanks(password));
    } else {
        const PasswordMatch match = MatchPassword(stored.value.toString(), TrimBlanks(password));
        if (match != PasswordMatch::Wrong) {
            account = StaffAccount{NullToDefault(rs->field(u"name")).toString(),
                                   NullToDefault(rs->field(u"kname")).toString()};
            if (match == PasswordMatch::RightPlain)
                convertPlain(rs->field(u"name"), stored);
        }
    }
    CloseQuery(rs);
    return account;
}

bool StoreStaffPassword(const QString& name, const QString& password) {
    const QString hash = HashPassword(TrimBlanks(password));
    if (hash.isEmpty()) {
        showMessage(QStringLiteral("パスワードを保存できませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return false;
    }
    SaveTransaction transaction;
    return transaction.begin() &&
           transaction.execOne(QStringLiteral("UPDATE T_KVX_SYAIN SET PASSWORD = ") +
                                   ToSqlLiteral(hash) + QStringLiteral(", UPDDATE = '") +
                                   CurrentStamp() + QStringLiteral("' WHERE NAME = ") +
                                   ToSqlLiteral(name, 1),
                               QStringLiteral("この利用者IDは登録されていません。")) &&
           transaction.commit();
}

} // namespace kvx
