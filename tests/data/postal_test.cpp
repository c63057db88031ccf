// The postal dictionary: import from the package's files and the lookups of the address window.
#include "data/adodb001.h"
#include "data/postal_dictionary.h"
#include "data/schema.h"
#include "support/postal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class PostalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::createEmptyDatabase(dir.file(u"kvx.mde"_qs)));
        db.PL_CONSTRXX(dir.connectString());
        ASSERT_TRUE(db.GF_ADOOPENX());
        ASSERT_TRUE(CreateSchema(db));
    }
    bool import(const QString& folder, QString& error) {
        std::vector<PostalEntry> entries;
        return ReadPostalFolder(folder, entries, error) &&
               ReplacePostalDictionary(db, entries, error);
    }
    QStringList rows(const QString& where) {
        std::unique_ptr<RecordSet> rs;
        QString sql = u"SELECT * FROM T_POSTDIC WHERE "_qs + where + u" ORDER BY POSTNO"_qs;
        qint32 flag = 0;
        EXPECT_TRUE(db.GF_ADOSQOPN(rs, sql, flag));
        QStringList result;
        for (; rs && !rs->eof(); rs->moveNext())
            result << rs->value(u"POSTNO").toString() + u' ' + rs->value(u"ADRS1").toString() +
                          u' ' + rs->value(u"ADRS2").toString() + u' ' +
                          rs->value(u"ADRS3").toString();
        return result;
    }

    test::TempAppDir dir;
    test::ScriptedMessages messages;
    ADODB001 db;
};

TEST_F(PostalTest, ImportedCodesAnswerTheAddressLookups) {
    QString error;
    ASSERT_TRUE(import(test::writePostalFolder(dir.file(u"dic"_qs)), error)) << error.toStdString();
    EXPECT_EQ(rows(u"POSTNO LIKE '1000001%'"_qs),
              QStringList{u"1000001 東京都 千代田区 千代田"_qs});
    EXPECT_EQ(rows(u"POSTNO LIKE '10000%'"_qs).size(), 3);
    EXPECT_EQ(rows(u"POSTNO LIKE '1008111%'"_qs),
              QStringList{u"1008111 東京都 千代田区 丸の内１丁目１番１号"_qs});
    EXPECT_EQ(rows(u"ADRS1 LIKE '東京都%' AND ADRS2+ADRS3 LIKE '千代田区千代%'"_qs),
              QStringList{u"1000001 東京都 千代田区 千代田"_qs});
    EXPECT_TRUE(rows(u"POSTNO LIKE '100%' AND LENGTH(POSTNO) <> 7"_qs).isEmpty())
        << "the package's three-digit summary entries are not codes";
}

TEST_F(PostalTest, BadFilesLeaveTheOldDictionary) {
    QString error;
    ASSERT_TRUE(import(test::writePostalFolder(dir.file(u"good"_qs)), error));
    const QStringList before = rows(u"1 = 1"_qs);

    const QString broken =
        test::writePostalFolder(dir.file(u"broken"_qs), "jQuery_jpostal_callback([[\"_1000001\",");
    EXPECT_FALSE(import(broken, error));
    EXPECT_TRUE(error.contains(u"100.json"_qs)) << error.toStdString();

    const QString missing = test::writePostalFolder(dir.file(u"missing"_qs));
    QFile::remove(missing + u"/999.json"_qs);
    EXPECT_FALSE(import(missing, error));
    EXPECT_TRUE(error.contains(u"999.json"_qs)) << error.toStdString();

    EXPECT_FALSE(import(dir.file(u"nowhere"_qs), error));
    EXPECT_EQ(rows(u"1 = 1"_qs), before);
}

// Well-formed files without codes read as no codes; the import then looks like a mistake.
TEST(PostalParseTest, EmptyAndMalformedContents) {
    const struct {
        const char* content;
        bool ok;
        size_t codes;
    } cases[] = {
        {"jQuery_jpostal_callback([]);", true, 0},
        {"jQuery_jpostal_callback([[\"_100\", \"x\", \"y\", \"z\", \"w\"]]);", true, 0},
        {"jQuery_jpostal_callback([[\"_1000001\", \"東京都\", \"千代田区\", \"千代田\", \"\"]]);",
         true, 1},
        {"", false, 0},
        {"jQuery_jpostal_callback({});", false, 0},
        {"jQuery_jpostal_callback([[\"1000001\", \"a\", \"b\", \"c\", \"d\"]]);", false, 0},
        {"jQuery_jpostal_callback([[\"_1000001\", \"a\"]]);", false, 0},
    };
    for (const auto& c : cases) {
        std::vector<PostalEntry> entries;
        EXPECT_EQ(ParsePostalFile(QByteArray(c.content), entries), c.ok) << c.content;
        EXPECT_EQ(entries.size(), c.codes) << c.content;
    }
}

TEST(PostalShrinkTest, ADictionaryThatWouldShrinkIsRefused) {
    const struct {
        qint64 present;
        qint64 incoming;
        const char16_t* reason; // empty: accepted
    } cases[] = {
        {146923, 0, u"10 万件未満"},
        {146923, 99999, u"10 万件未満"},
        {0, 4, u"10 万件未満"},
        {146923, 139000, u"5 % を超えて減ります"},
        {146923, 139577, u""}, // just under 5 % fewer
        {146923, 146923, u""},
        {146923, 150000, u""},
        {0, 146923, u""},
    };
    for (const auto& c : cases) {
        const QString refusal = PostalShrinkRefusal(c.present, c.incoming);
        const QString expected = QString::fromUtf16(c.reason);
        SCOPED_TRACE(refusal.toStdString());
        EXPECT_EQ(refusal.isEmpty(), expected.isEmpty()) << c.present << " -> " << c.incoming;
        if (!expected.isEmpty()) {
            EXPECT_TRUE(refusal.contains(expected));
            EXPECT_TRUE(refusal.contains(QStringLiteral("現在 %1 件").arg(c.present)));
            EXPECT_TRUE(refusal.contains(QStringLiteral("取り込み後 %1 件").arg(c.incoming)));
        }
    }
}

TEST_F(PostalTest, TheWholePackageImports) {
    const QString folder = qEnvironmentVariable("KVX_POSTAL_DIR");
    if (folder.isEmpty() || !QFile::exists(folder + u"/100.json"_qs))
        GTEST_SKIP() << "the postal package is fetched by test.sh (KVX_POSTAL_DIR not set here)";
    QString error;
    ASSERT_TRUE(import(folder, error)) << error.toStdString();
    std::unique_ptr<RecordSet> rs;
    QString sql = u"SELECT COUNT(*) AS N FROM T_POSTDIC"_qs;
    qint32 flag = 0;
    ASSERT_TRUE(db.GF_ADOSQOPN(rs, sql, flag));
    EXPECT_GT(rs->value(u"N").toInt64(), 140000);
    EXPECT_EQ(rows(u"POSTNO LIKE '1000001%'"_qs),
              QStringList{u"1000001 東京都 千代田区 千代田"_qs});
}

} // namespace
} // namespace kvx
