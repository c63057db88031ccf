// kvxctl import-postal: a folder that would empty or shrink the dictionary is refused unless
// forced, and the database is then as it was, byte for byte.
#include "support/file_bytes.h"
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::hashOf;

constexpr int kPresentCodes = 120000;

// The package's layout with `codes` well-formed codes spread over the 1000 files.
QString writeGeneratedPostal(const QString& folder, int codes) {
    QDir().mkpath(folder);
    for (int file = 0; file < 1000; ++file) {
        QByteArray rows;
        for (int code = file; code < codes; code += 1000)
            rows += (rows.isEmpty() ? "[\"_" : ",[\"_") + QByteArray::number(3000000 + code) +
                    "\",\"県\",\"市\",\"町\",\"\",\"\"]";
        QFile f(folder + u'/' + QString::number(file).rightJustified(3, u'0') + u".json"_qs);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("jQuery_jpostal_callback([" + rows + "]);");
    }
    return folder;
}

class ImportPostalTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString fixture = test::writePostalFolder(dir.file(u"fixture"_qs));
        const test::CtlRun init =
            test::runKvxctl(dir.path(), {u"init"_qs, u"--postal"_qs, fixture});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        // A dictionary of a whole country's size.
        ASSERT_TRUE(test::execOnFile(
            live(), QStringLiteral("DELETE FROM T_POSTDIC; WITH RECURSIVE n(i) AS (SELECT 0 "
                                   "UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO "
                                   "T_POSTDIC SELECT printf('%07d', 2000000 + i), '県', '市', "
                                   "'町' FROM n")
                        .arg(kPresentCodes - 1)));
    }
    QString live() const { return dir.file(u"kvx.mde"_qs); }
    QString codes() const {
        return test::queryFile(live(), u"SELECT COUNT(*) FROM T_POSTDIC"_qs).join(u',');
    }
    test::CtlRun import(const QStringList& args) {
        return test::runKvxctl(dir.path(), QStringList{u"import-postal"_qs} + args);
    }

    test::TempAppDir dir;
};

TEST_F(ImportPostalTest, FoldersThatWouldShrinkTheDictionaryAreRefused) {
    const struct {
        const char* name;
        QString folder;
        const char16_t* reason;
        int incoming;
    } cases[] = {
        {"empty files",
         test::writePostalFolder(dir.file(u"empty"_qs), "jQuery_jpostal_callback([]);"),
         u"10 万件未満", 0},
        {"a small subset", test::writePostalFolder(dir.file(u"subset"_qs)), u"10 万件未満", 4},
        {"a tenth fewer", writeGeneratedPostal(dir.file(u"fewer"_qs), 108000),
         u"5 % を超えて減ります", 108000},
    };
    const QByteArray before = hashOf(live());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CtlRun r = import({c.folder});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.reason))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("現在 %1 件、取り込み後 %2 件").arg(kPresentCodes).arg(c.incoming)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"--force"_qs)) << r.err.toStdString();
        EXPECT_EQ(hashOf(live()), before);
    }
    EXPECT_EQ(codes(), QString::number(kPresentCodes));
}

TEST_F(ImportPostalTest, AWholeDictionaryOrAForcedOneIsTaken) {
    const test::CtlRun whole = import({writeGeneratedPostal(dir.file(u"whole"_qs), 118000)});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(codes(), u"118000");

    const QString subset = test::writePostalFolder(dir.file(u"subset"_qs));
    for (const QStringList& args : {QStringList{u"--force"_qs, subset}, QStringList{subset}}) {
        const test::CtlRun forced = import(args);
        EXPECT_EQ(forced.exitCode, args.size() == 2 ? 0 : 1) << forced.err.toStdString();
        EXPECT_EQ(codes(), u"4") << "forced once; then 4 codes are no whole dictionary";
    }
    EXPECT_EQ(import({u"--force"_qs}).exitCode, 2) << "the folder is still required";
}

} // namespace
} // namespace kvx
