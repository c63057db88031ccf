// The text views of kvxctl (stays, calendar, print --cells) keep one record or cell per line
// whatever a stored name holds: control characters and backslashes come out escaped.
#include "support/ctl_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvx {
namespace {

// Fixture with one guest, room "101" and a two-night stay from 01/30 that covers 01/31. Each case
// overwrites NAME1 before reading the three views.
class TextViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '101')\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                "SOGEI) VALUES ('000001', #2026/01/30#, 2, #2026/02/01#, 2, 1, '000001', 1)\n")));
    }

    // Stores the name as another program could, NULs and all.
    void storeName(const QByteArray& name) {
        // Writes through sqlite3 directly and binds the text with an explicit byte length, so an
        // embedded NUL is stored rather than ending the string. SQLITE_TRANSIENT makes SQLite copy
        // the bytes before the call returns.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file(u"kvx.mde"_qs).toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE T_KVX_USER SET NAME1 = ?1 WHERE ID = '000001'", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // Runs kvxctl, expects success and returns the non-empty output lines.
    QStringList lines(const QStringList& args) {
        const test::CtlRun r = test::runKvxctl(dir.path(), args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.split(u'\n', Qt::SkipEmptyParts);
    }

    test::TempAppDir dir;
};

// Builds the QByteArray from the array length minus the terminating NUL. A NUL inside the literal
// is kept, where constructing from a plain char pointer would stop at it.
template <size_t N> QByteArray bytes(const char (&text)[N]) {
    return QByteArray(text, qsizetype(N - 1));
}

TEST_F(TextViewsTest, StoredControlCharactersAreEscapedAndStayOnTheirLine) {
    const struct {
        QByteArray stored;
        QString shown;
    } cases[] = {
        {bytes("山\0田"), u"山\\0田"_qs},         {bytes("山\t田"), u"山\\t田"_qs},
        {bytes("山\n田"), u"山\\n田"_qs},         {bytes("山\r\n田"), u"山\\r\\n田"_qs},
        {bytes("山\\田"), u"山\\\\田"_qs},        {bytes("\x1b山\x7f"), u"\\x1B山\\x7F"_qs},
        {bytes("山\u2028田"), u"山\\u2028田"_qs},
    };
    for (const auto& c : cases) {
        storeName(c.stored);
        const std::string shown = c.shown.toStdString();
        const QString name = c.shown + u"太郎"_qs;

        const QStringList stays = lines({u"stays"_qs, u"2026/01/31"_qs});
        ASSERT_EQ(stays.size(), 2) << shown;
        // Thirteen fields proves that no tab from the name split the record.
        EXPECT_EQ(stays[1].split(u'\t').size(), 13) << shown;
        EXPECT_EQ(stays[1].section(u'\t', 0, 1), u"000001\t"_qs + name) << shown;

        const QStringList calendar = lines({u"calendar"_qs, u"2026/01"_qs});
        // One line per day of January, so calendar[29] is 01/30, the check-in day. The line shows
        // the counts 2/1 of the stay row and the room in brackets.
        ASSERT_EQ(calendar.size(), 31) << shown;
        EXPECT_EQ(calendar[29], u"2026/01/30\t#FFFFFF\t#0000FF:(泊) "_qs + name + u" (2/1)[101]"_qs)
            << shown;

        const QStringList cells = lines({u"print"_qs, u"guests"_qs, u"--cells"_qs});
        // The guest list prints 28 cells, and B2 holds the guest's name.
        ASSERT_EQ(cells.size(), 28) << shown;
        EXPECT_EQ(cells[15], u"B2\t"_qs + name) << shown;
    }
}

} // namespace
} // namespace kvx
