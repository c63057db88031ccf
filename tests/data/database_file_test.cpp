// What a file is before anything opens it for work, read without changing a byte; and the
// database file a connection string names.
#include "data/database_kind.h"
#include "jetdb/connection.h"
#include "support/file_bytes.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::hashOf;
using test::writeBytes;

using test::execOnFile;

// A kvx database whose tables are then changed by the statements.
bool kvxWith(const QString& path, const QString& statements) {
    // Fails if the kvx database cannot be created or a non-empty statement text fails. An empty
    // text means the plain kvx database.
    return test::createKvxDatabase(path) && (statements.isEmpty() || execOnFile(path, statements));
}

// Each case makes a file, then checks the kind and a part of the detail from InspectDatabaseFile.
// It also checks that only Kvx gets no refusal message, and that inspecting changes neither the
// file's bytes nor the directory listing.
TEST(DatabaseKindTest, EachFileIsToldForWhatItIs) {
    const test::TempAppDir dir;
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        DatabaseKind kind;
        const char16_t* detail; // a part of the detail
    } cases[] = {
        {"missing", [](const QString&) { return true; }, DatabaseKind::Missing, u""},
        {"0 bytes", [](const QString& p) { return writeBytes(p, {}); }, DatabaseKind::Empty, u"空"},
        {"no table", [](const QString& p) { return test::createEmptyDatabase(p); },
         DatabaseKind::Empty, u"表が一つもありません"},
        {"another program's",
         [](const QString& p) {
             // A valid SQLite database holding only an unrelated table.
             return execOnFile(p, QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY "
                                                 "KEY, total REAL); INSERT INTO invoices "
                                                 "VALUES (1, 9.5)"));
         },
         DatabaseKind::Foreign, u"kvx の表がありません"},
        {"one kvx table",
         [](const QString& p) {
             // T_KVX_USER is not in the list, so it stays, and the detail names T_KVX_RIYOU as
             // missing.
             QString drops;
             for (const char* table : {"RIYOU", "MEISAI", "MEISAIBK", "KOMOKU", "SOKYAKU", "ENV",
                                       "HOTEL", "SYAIN", "HOLIDAY", "ROOM", "INVOICE", "KOMOKUZEI"})
                 drops += QStringLiteral("DROP TABLE T_KVX_%1;").arg(QLatin1String(table));
             return kvxWith(p, drops + QStringLiteral("DROP TABLE T_POSTDIC"));
         },
         DatabaseKind::Foreign, u"表 T_KVX_RIYOU がありません"},
        {"a column renamed",
         [](const QString& p) {
             // The detail names the table, the column's position (4) and the name expected there.
             return kvxWith(p, QStringLiteral("ALTER TABLE T_KVX_USER RENAME COLUMN KANA TO YOMI"));
         },
         DatabaseKind::Foreign, u"表 T_KVX_USER に 4 番目の列 KANA がありません"},
        {"a table of an upgrade changed",
         [](const QString& p) {
             // A table with the right name but a different set of columns still makes the file
             // Foreign.
             return kvxWith(p, QStringLiteral("DROP TABLE T_KVX_ROOM; CREATE TABLE T_KVX_ROOM "
                                              "(ID, NAME)"));
         },
         DatabaseKind::Foreign, u"T_KVX_ROOM"},
        {"not a database", [](const QString& p) { return writeBytes(p, QByteArray(5000, 'x')); },
         DatabaseKind::Unreadable, u"not a database"},
        {"kvx", [](const QString& p) { return kvxWith(p, {}); }, DatabaseKind::Kvx, u""},
        // The first delivery: no CHILD, no rooms, no invoice tables; the upgrades add them.
        {"kvx before the upgrades",
         [](const QString& p) {
             // Tables and a column that the upgrades add may be absent, and the file still counts
             // as kvx.
             return kvxWith(p, QStringLiteral("DROP TABLE T_KVX_ROOM; DROP TABLE T_KVX_INVOICE; "
                                              "DROP TABLE T_KVX_KOMOKUZEI; "
                                              "ALTER TABLE T_KVX_KOMOKU DROP COLUMN CHILD"));
         },
         DatabaseKind::Kvx, u""},
        {"kvx with tables and columns of its own",
         [](const QString& p) {
             // Extra tables and columns do not stop a file from being kvx.
             return kvxWith(p, QStringLiteral("CREATE TABLE T_NOTES (X); "
                                              "ALTER TABLE T_KVX_SYAIN ADD COLUMN PWHASH TEXT"));
         },
         DatabaseKind::Kvx, u""},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name) + QStringLiteral(".mde"));
        ASSERT_TRUE(c.make(path));
        // The hash and file listing taken before inspection are compared afterwards to prove the
        // inspection only reads.
        const QByteArray before = hashOf(path);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);

        // The missing case creates no file, so inspection must cope with a path that does not
        // exist.
        const DatabaseInspection inspection = InspectDatabaseFile(path);
        EXPECT_EQ(inspection.kind, c.kind);
        EXPECT_TRUE(inspection.detail.contains(QString::fromUtf16(c.detail)))
            << inspection.detail.toStdString();
        EXPECT_EQ(NotKvxDatabaseMessage(path, inspection).isEmpty(), c.kind == DatabaseKind::Kvx);
        EXPECT_EQ(hashOf(path), before) << "the file is only read";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files) << "nothing is made beside it";
    }
}

// A writer killed in a transaction left its journal: the file is still known for what it
// is, and neither it nor the journal is touched (rolling back is the opener's business).
TEST(DatabaseKindTest, KilledWritersJournalIsLeftAlone) {
    // The crashed copy comes with a "-journal" file beside it. Both hashes are taken so either one
    // changing is caught.
    const test::TempAppDir dir;
    const QString source = dir.file(QStringLiteral("source.mde"));
    const QString crashed = dir.file(QStringLiteral("kvx.mde"));
    ASSERT_TRUE(test::createKvxDatabase(source));
    ASSERT_TRUE(test::addSampleRows(source, 1, 3000));
    ASSERT_TRUE(test::copyAsKilledWriter(source, crashed));
    const QByteArray before = hashOf(crashed);
    const QByteArray journal = hashOf(crashed + QStringLiteral("-journal"));

    EXPECT_EQ(InspectDatabaseFile(crashed).kind, DatabaseKind::Kvx);
    EXPECT_EQ(hashOf(crashed), before);
    EXPECT_EQ(hashOf(crashed + QStringLiteral("-journal")), journal);
}

// The check passes on a fresh file. It must then fail with 壊れています after 8,192 bytes of 0xA5
// overwrite the middle of the file, and the check itself must leave the file's bytes as they are.
TEST(DatabaseKindTest, IntegrityCheckFindsADamagedPage) {
    const test::TempAppDir dir;
    const QString path = dir.file(QStringLiteral("kvx.mde"));
    ASSERT_TRUE(test::createKvxDatabase(path));
    ASSERT_TRUE(test::addSampleRows(path, 1, 3000));
    QString detail;
    EXPECT_TRUE(PassesIntegrityCheck(path, detail)) << detail.toStdString();
    {
        // The inner block closes the QFile when it ends, so the overwrite is on disk before the
        // check reads the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(8192, '\xA5'));
    }
    const QByteArray before = hashOf(path);
    EXPECT_FALSE(PassesIntegrityCheck(path, detail));
    EXPECT_TRUE(detail.contains(QStringLiteral("壊れています"))) << detail.toStdString();
    EXPECT_EQ(hashOf(path), before);
}

// The path is everything after "Data Source=" to the end, even when it holds "=" or ";". The key
// matches in any case with spaces around it, and the value is trimmed. Without the key, the text
// after the last "=" is used. Text with no "=" gives an empty path.
TEST(DataSourceTest, ThePathIsAllAfterTheKeysEquals) {
    const struct {
        const char16_t* connect;
        const char16_t* file;
    } cases[] = {
        {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/kvx/kvx.mde", u"/opt/kvx/kvx.mde"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/a=b/kvx.mde", u"/home/a=b/kvx.mde"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/x;y=z/kvx.mde", u"/srv/x;y=z/kvx.mde"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0; data source = /opt/kvx/kvx.mde ", u"/opt/kvx/kvx.mde"},
        {u"Data Source=/旅館=1/kvx.mde", u"/旅館=1/kvx.mde"},
        // Without the key, as before: what follows the last "=".
        {u"DBQ=/opt/kvx/kvx.mde", u"/opt/kvx/kvx.mde"},
        {u"/opt/kvx/kvx.mde", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetdb::Connection::dataSourceOf(QString::fromUtf16(c.connect)),
                  QString::fromUtf16(c.file))
            << QString::fromUtf16(c.connect).toStdString();
}

} // namespace
} // namespace kvx
