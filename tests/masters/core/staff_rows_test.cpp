// The staff accounts without a window: the save checks of the rows, and the statements run
// on a real database (a new account, a changed one that keeps its password and creation
// time, a deleted one).
#include "data/password_hash.h"
#include "masters/staff_rows.h"
#include "support/test_database.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

// staffSaveProblem gives empty text when every kept row is complete, else one message naming the
// row by its position. A row whose ID is only blanks is skipped whatever else it lacks, and an
// authority of -1 counts as none chosen. The name is checked before the authority and the rows go
// in order, so row 1's missing authority is told before row 2's missing name.
TEST(StaffRows, SaveChecksNameTheFirstKeptRowLackingANameOrAnAuthority) {
    const StaffRow complete{u"sato"_s, u"佐藤"_s, 1, {}, {}};
    const struct {
        const char* what;
        QList<StaffRow> rows;
        QString problem;
    } cases[] = {
        {"complete rows", {complete, {u"abe"_s, u"阿部"_s, 0, u"a@b.jp"_s, {}}}, {}},
        {"a row without an ID is left out", {{u"  "_s, {}, -1, {}, {}}, complete}, {}},
        {"no name", {complete, {u"abe"_s, u"  "_s, 0, {}, {}}}, u"2行目の社員名が未入力です。"_s},
        {"no authority", {{u"abe"_s, u"阿部"_s, -1, {}, {}}}, u"1行目の権限が未選択です。"_s},
        {"the name is told before the authority",
         {{u"abe"_s, {}, -1, {}, {}}},
         u"1行目の社員名が未入力です。"_s},
        {"the first faulty row",
         {{u"a"_s, u"A"_s, -1, {}, {}}, {u"b"_s, {}, 0, {}, {}}},
         u"1行目の権限が未選択です。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(staffSaveProblem(c.rows), c.problem) << c.what;
}

TEST(StaffRows, StatementsStoreChangeAndDeleteAccounts) {
    test::TestDatabase db;
    const QString created = u"2024/01/05 09:00:00"_s;
    const QString changed = u"2026/12/13 10:30:00"_s;
    // The quote in o'neil has to pass through the insert, count and delete statements. The
    // read-back query below doubles it, as SQL text needs.
    ASSERT_TRUE(db.exec(staffInsertSql({u"o'neil"_s, u"オニール"_s, 1, u"o@example.jp"_s, {}},
                                       u"hash1"_s, created)));
    ASSERT_TRUE(db.exec(staffInsertSql({u"abe"_s, u"阿部"_s, 0, {}, {}}, u"hash2"_s, created)));
    // Reads RECNUM from staffCountSql's result. When no value comes back, an empty Variant takes
    // its place, so the optional is never read empty.
    const auto count = [](const QString& id) {
        return QueryFirstValue(staffCountSql(id), u"RECNUM").value_or(Variant()).toInt64();
    };
    EXPECT_EQ(count(u"o'neil"_s), 1);
    EXPECT_EQ(count(u"ABE"_s), 1); // login IDs compare without regard to case
    EXPECT_EQ(count(u"ito"_s), 0);

    // The update changes the name, authority, mails and UPDDATE only. The row read back below
    // still has PASSWORD hash2 and CREDATE as first created.
    ASSERT_TRUE(
        db.exec(staffUpdateSql({u"abe"_s, u"阿部花子"_s, 1, u"h@example.jp"_s, u"x"_s}, changed)));
    ASSERT_TRUE(db.exec(staffDeleteSql(u"o'neil"_s)));

    const QString columns = u"SELECT NAME, KNAME, KENGEN, PASSWORD, MAILADR1, MAILADR2, "
                            "CREDATE, UPDDATE FROM T_KVX_SYAIN WHERE NAME IN ('abe', 'o''neil')"_s;
    EXPECT_EQ(db.rows(columns),
              QStringList({u"abe|阿部花子|1|hash2|h@example.jp|x|"_s + created + u'|' + changed}));
    // The test database may hold other accounts, so only the two under test are collected. o'neil
    // is already deleted, which leaves abe alone.
    QStringList stored;
    const QList<StaffRow> staff = storedStaff().value();
    for (const StaffRow& account : staff) {
        if (account.loginId == u"abe"_s || account.loginId == u"o'neil"_s)
            stored << QStringList{account.loginId, account.displayName,
                                  QString::number(account.authority), account.mail1, account.mail2}
                          .join(u'|');
    }
    EXPECT_EQ(stored, QStringList({u"abe|阿部花子|1|h@example.jp|x"_s}));
}

// ABE matches the stored abe without regard to case, so it updates that row, which keeps its ID,
// password and creation time. The blank-ID row is skipped, and ito is new and is stored with a
// hash of kStaffInitialPassword.
TEST(StaffRows, ASaveUpdatesStoredAccountsAndGivesNewOnesTheInitialPassword) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(
        staffInsertSql({u"abe"_s, u"阿部"_s, 0, {}, {}}, u"pw"_s, u"2024/01/05 09:00:00"_s)));
    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    EXPECT_EQ(saveStaff(transaction,
                        {{u"ABE"_s, u"阿部花子"_s, 1, {}, {}},
                         {u" "_s, {}, -1, {}, {}},
                         {u"ito"_s, u"伊藤"_s, 0, u"i@example.jp"_s, {}}},
                        u"2026/12/13 10:00:00"_s),
              StaffSave::Saved);
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(db.rows(u"SELECT NAME, KNAME, KENGEN, PASSWORD, CREDATE FROM T_KVX_SYAIN "
                      "WHERE NAME = 'abe'"_s),
              QStringList({u"abe|阿部花子|1|pw|2024/01/05 09:00:00"_s}));
    // value(0) gives empty text if no row for ito was stored.
    const QString hash = db.rows(u"SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = 'ito'"_s).value(0);
    EXPECT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
    // The stored text must be a hash, not the initial password written in clear.
    EXPECT_FALSE(hash.contains(QString::fromUtf16(kStaffInitialPassword)));
    // A count of two shows abe was not stored twice and the blank ID was not stored at all.
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_SYAIN WHERE NAME IN ('abe', 'ito', ' ')"_s),
              QStringList({u"2"_s}));
}

} // namespace
} // namespace kvx
