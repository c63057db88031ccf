// Staff passwords: the stored forms and how typed passwords match them, and the start-time
// conversion of plain passwords, on a file and on the server.
#include "data/password_hash.h"
#include "data/staff_password_upgrade.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvx {
namespace {

using test::DatabaseHost;

// Exact hashes compare letter case and do not trim. Case-blind "ci:" hashes match any case. A
// stored plain text matches case-blind and yields RightPlain, and a Null stored value yields
// RightPlain for an empty entry. Damaged hashes never match, not even the identical text.
TEST(PasswordHash, StoredFormsAndHowTypedPasswordsMatchThem) {
    const QString exact = HashPassword(u"Pass1"_qs);
    const QString blind = HashLegacyPassword(u"Pass1"_qs);
    // Argon2id with the INTERACTIVE limits, salted: the same password twice gives two texts.
    EXPECT_TRUE(exact.startsWith(u"$argon2id$v=19$m=65536,t=2,p=1$"_qs)) << exact.toStdString();
    EXPECT_TRUE(blind.startsWith(u"ci:$argon2id$v=19$m=65536,t=2,p=1$"_qs));
    // Hashing the same password again gives a different text, because each hash is salted.
    EXPECT_NE(HashPassword(u"Pass1"_qs), exact);
    EXPECT_LE(blind.size(), 128);

    const struct {
        QString stored;
        const char16_t* typed;
        PasswordMatch match;
    } cases[] = {
        {exact, u"Pass1", PasswordMatch::Right},
        {exact, u"pass1", PasswordMatch::Wrong},  // a password set now: letter case counts
        {exact, u"Pass1 ", PasswordMatch::Wrong}, // trimming is the caller's
        {exact, u"", PasswordMatch::Wrong},
        {blind, u"Pass1", PasswordMatch::Right},
        {blind, u"PASS1", PasswordMatch::Right}, // converted: any case, as Jet compared
        {blind, u"Pass2", PasswordMatch::Wrong},
        {u"Pass1"_qs, u"pASS1", PasswordMatch::RightPlain},
        {u"Pass1"_qs, u"Pass", PasswordMatch::Wrong},
        {QString(), u"", PasswordMatch::RightPlain},
        {u"$argon2id$v=19$damaged"_qs, u"", PasswordMatch::Wrong},
        {u"ci:$argon2id$damaged"_qs, u"ci:$argon2id$damaged", PasswordMatch::Wrong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchPassword(c.stored, QString::fromUtf16(c.typed)), c.match)
            << c.stored.toStdString() << " / " << QString::fromUtf16(c.typed).toStdString();

    for (const QString& hash : {exact, blind})
        EXPECT_TRUE(IsPasswordHash(hash));
    // Neither a bare "ci:" nor an argon2i text counts as a hash, and neither does plain or Null
    // text.
    for (const QString& plain : {u"Pass1"_qs, QString(), u"ci:"_qs, u"$argon2i$v=19$x"_qs})
        EXPECT_FALSE(IsPasswordHash(plain)) << plain.toStdString();
}

// The staff rows of an older database: plain passwords of several kinds, one already
// hashed, one Null.
class StaffRows {
public:
    // Inserts eight staff rows, one holding a hash of Keep1, and records the plain snapshot that
    // later results are compared with. 'O''Neil' is stored as O'Neil.
    explicit StaffRows(DatabaseHost host) : db(false, host) {
        EXPECT_TRUE(db.exec(u"INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES "
                            "('Sato', '佐藤', 0, 'Pass1'), ('abe', '阿部', 0, 'x y'), "
                            "('O''Neil', 'オニール', 0, 'it''s'), ('empty', '空', 0, ''), "
                            "('nopass', '無', 0, Null), ('wide', '全角', 0, 'ＡＢＣ'), "
                            "(' lead', '前空白', 0, 'p'), ('hashed', '済', 0, '"_qs +
                            kept + u"')"_qs));
        plain = passwords();
    }
    // Sorted by KNAME so two snapshots compare row for row. A Null password reads back as the text
    // "NULL".
    QStringList passwords() {
        return db.rows(u"SELECT NAME, PASSWORD FROM T_KVX_SYAIN ORDER BY KNAME"_qs);
    }
    // The name is pasted into the SQL, so a caller passes quotes already doubled, as with O''Neil.
    // The result is empty unless exactly one row matches.
    QString passwordOf(const QString& name) {
        const QStringList rows =
            db.rows(u"SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = '"_qs + name + u'\'');
        return rows.size() == 1 ? rows[0] : QString();
    }

    const QString kept = HashPassword(u"Keep1"_qs);
    test::TestDatabase db;
    QStringList plain;
};

// Runs each test against the file and against the server. staff is built from the parameter, and
// messages records what the upgrade would show.
class StaffPasswordUpgrade : public ::testing::TestWithParam<DatabaseHost> {
protected:
    StaffRows staff{GetParam()};
    test::ScriptedMessages messages;
};

// After one start every non-Null plain password is a case-blind hash. The hashed row keeps its
// exact hash, the Null row stays Null, and a second start changes nothing.
TEST_P(StaffPasswordUpgrade, PlainPasswordsBecomeCaseBlindHashesOnce) {
    UpgradeStaffPasswords(*G_DB);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();

    // Each converted password still lets its clerk in, typed in any letter case.
    const struct {
        const char16_t* name;
        const char16_t* plain;
        const char16_t* typed;
    } converted[] = {
        {u"Sato", u"Pass1", u"PASS1"},   {u"abe", u"x y", u"X Y"},
        {u"O''Neil", u"it's", u"IT'S"},  {u"empty", u"", u""},
        {u"wide", u"ＡＢＣ", u"ａｂｃ"}, {u" lead", u"p", u"P"},
    };
    for (const auto& c : converted) {
        const QString stored = staff.passwordOf(QString::fromUtf16(c.name));
        EXPECT_TRUE(stored.startsWith(u"ci:$argon2id$"_qs)) << stored.toStdString();
        EXPECT_NE(stored, QString::fromUtf16(c.plain));
        EXPECT_EQ(MatchPassword(stored, QString::fromUtf16(c.typed)), PasswordMatch::Right)
            << QString::fromUtf16(c.name).toStdString();
    }
    EXPECT_EQ(MatchPassword(staff.passwordOf(u"Sato"_qs), u"Pass2"_qs), PasswordMatch::Wrong);
    EXPECT_EQ(staff.passwordOf(u"hashed"_qs), staff.kept);
    // The Null password stays Null rather than becoming a hash of empty text.
    EXPECT_EQ(staff.passwordOf(u"nopass"_qs), u"NULL"_qs);

    const QStringList once = staff.passwords();
    EXPECT_NE(once, staff.plain);
    UpgradeStaffPasswords(*G_DB);
    EXPECT_EQ(staff.passwords(), once) << "the second start changes nothing";
}

// With no staff table the upgrade shows no message.
TEST_P(StaffPasswordUpgrade, WithoutTheTableNothingIsShown) {
    ASSERT_TRUE(staff.db.exec(u"DROP TABLE T_KVX_SYAIN"_qs));
    UpgradeStaffPasswords(*G_DB);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// One row the database refuses to change (a SQLite trigger): the other rows are not
// converted either, and the next start converts them all.
TEST(StaffPasswordUpgradeOnFile, AFailureHalfwayLeavesEveryPasswordAsItWas) {
    StaffRows staff(DatabaseHost::File);
    test::ScriptedMessages messages;
    // The trigger is SQLite SQL run on the connection's raw handle, so this test runs for the file
    // host only.
    sqlite3* file = G_DB->connection()->handle();
    const auto run = [file](const char* sql) {
        return sqlite3_exec(file, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // The trigger aborts any update of the wide row, partway through the conversion.
    ASSERT_TRUE(run("CREATE TRIGGER refuse BEFORE UPDATE ON T_KVX_SYAIN WHEN "
                    "OLD.NAME = 'wide' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    UpgradeStaffPasswords(*G_DB);
    EXPECT_EQ(staff.passwords(), staff.plain);
    EXPECT_TRUE(messages.shown().isEmpty());
    // No transaction is left open after the failure, so the rows read afterwards are the committed
    // ones.
    EXPECT_FALSE(G_DB->connection()->inTransaction());

    ASSERT_TRUE(run("DROP TRIGGER refuse"));
    UpgradeStaffPasswords(*G_DB);
    EXPECT_TRUE(staff.passwordOf(u"wide"_qs).startsWith(u"ci:"_qs));
    EXPECT_TRUE(staff.passwordOf(u"Sato"_qs).startsWith(u"ci:"_qs));
}

// Names the two instances File and Server in the test names.
INSTANTIATE_TEST_SUITE_P(Hosts, StaffPasswordUpgrade,
                         ::testing::Values(DatabaseHost::File, DatabaseHost::Server),
                         [](const auto& info) {
                             return info.param == DatabaseHost::File ? "File" : "Server";
                         });

} // namespace
} // namespace kvx
