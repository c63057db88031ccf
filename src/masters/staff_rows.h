// The staff accounts of T_KVX_SYAIN as the master window edits them: the save checks of its
// rows, the initial password of a new account and the statements that load, store and
// delete the accounts.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

class SaveTransaction;

// What a new account logs in with until a password is set for it (F6) or by its clerk.
inline constexpr char16_t kStaffInitialPassword[] = u"sffjjbor";

// One grid row: the cells as typed, the authority as its list index (-1 when none chosen).
struct StaffRow {
    QString loginId;
    QString displayName;
    int authority = -1;
    QString mail1;
    QString mail2;

    // Rows without a login ID are left out of a save.
    bool kept() const { return !loginId.trimmed().isEmpty(); }
};

// "n行目の社員名が未入力です。" or "n行目の権限が未選択です。" for the first kept row without
// a name or an authority; "" when every row can be stored.
QString staffSaveProblem(const QList<StaffRow>& rows);

// Every account, by login ID.
QString staffLoadSql();
// The stored accounts, by login ID; nullopt when they could not be read (the session has
// told the user why).
std::optional<QList<StaffRow>> storedStaff();
// The count (as RECNUM) of accounts with the row's login ID.
QString staffCountSql(const QString& loginId);
// An existing account keeps its password and creation time; stamp is "yyyy/mm/dd hh:mm:ss".
QString staffUpdateSql(const StaffRow& row, const QString& stamp);
// A new account with the hash of its initial password.
QString staffInsertSql(const StaffRow& row, const QString& passwordHash, const QString& stamp);
QString staffDeleteSql(const QString& loginId);

enum class StaffSave {
    Saved,
    Failed,    // a statement failed: the session told the user, the transaction rolled back
    NoPassword // a new account's initial password could not be hashed
};
// Stores every kept row within `transaction`: an existing account is updated, a new one
// gets the initial password as a hash with a salt of its own.
StaffSave saveStaff(SaveTransaction& transaction, const QList<StaffRow>& rows,
                    const QString& stamp);

} // namespace kvx
