// kvxctl lodging-tax end to end: the listed places and those in use, putting places to use as
// the master window's ticks do (a stay in 福岡市 then pays both the prefecture's and the
// city's tax), and a file of places taken in, replacing the listed place and the master's rows
// of it, or refused whole with nothing written.
#include "support/ctl_database.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class LodgingTaxCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir, QStringLiteral(
                     "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '博多', '花子')\n"
                     "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2) "
                     "VALUES ('000001', #2026/12/12#, 1, #2026/12/13#, 2, 0)\n"
                     "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, "
                     "SURYO, RYOSYUNO) VALUES ('000001', #2026/12/12#, #2026/12/13#, '1', 1, "
                     "'000001', 25000, 2, 1)\n")));
    }
    test::CtlRun run(const QStringList& args) { return test::runKvxctl(dir.path(), args); }
    test::CtlRun sql(const QByteArray& statements) {
        return test::runKvxctl(dir.path(), {u"sql"_qs}, statements);
    }
    QString tables() {
        return sql("SELECT * FROM T_KVX_SYUKUZEI ORDER BY CODE, FROMDATE, LOWER\n"
                   "SELECT * FROM T_KVX_SYUKUZEITORI ORDER BY CODE, FROMDATE, LOWER\n"
                   "SELECT * FROM T_KVX_SYUKUZEIUSE ORDER BY CODE\n")
            .out;
    }
    // The 宿泊税 lines of the stay's statement, "name amount" each.
    QStringList statementTaxes() {
        const QStringList cells = run({u"print"_qs, u"statement"_qs, u"000001"_qs, u"2026/12/12"_qs,
                                       u"1"_qs, u"--cells"_qs})
                                      .out.split(u'\n');
        QStringList taxes;
        for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
            if (cells[i].contains(u"\t宿泊税（"_qs))
                taxes << cells[i].section(u'\t', 1) + u' ' + cells[i + 1].section(u'\t', 1);
        }
        return taxes;
    }
    QString writeFile(const QString& name, const QString& text) {
        QFile file(dir.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }

    test::TempAppDir dir;
};

TEST_F(LodgingTaxCommand, PlacesInUseTaxAStayInFukuokaByBothAuthorities) {
    const test::CtlRun listed = run({u"lodging-tax"_qs, u"places"_qs});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(
        listed.out.contains(u"\t福岡県（福岡市内）\t宿泊税（福岡県）\t2020/04/01\t\t1\t\t50\t\t0\t"
                            "https://www.pref.fukuoka.lg.jp/"_qs));
    EXPECT_TRUE(listed.out.endsWith(u"徴収する地域\t\n"_qs));
    // Before the taxes began, none of Fukuoka's rows was in force.
    EXPECT_FALSE(run({u"lodging-tax"_qs, u"places"_qs, u"--at"_qs, u"2020/03/31"_qs})
                     .out.contains(u"福岡"_qs));
    EXPECT_TRUE(run({u"lodging-tax"_qs, u"places"_qs, u"--at"_qs, u"2020/04/01"_qs})
                    .out.contains(u"\t福岡市\t"_qs));

    const test::CtlRun used =
        run({u"lodging-tax"_qs, u"use"_qs, u"福岡県（福岡市内）"_qs, u"福岡市"_qs});
    ASSERT_EQ(used.exitCode, 0) << used.err.toStdString();
    EXPECT_TRUE(used.out.contains(u"○\t福岡市\t宿泊税（福岡市）\t2020/04/01\t\t20000\t\t450"_qs));
    EXPECT_TRUE(used.out.contains(u"\t北九州市\t"_qs));
    EXPECT_FALSE(used.out.contains(u"○\t北九州市"_qs));
    EXPECT_EQ(sql("SELECT CODE FROM T_KVX_SYUKUZEI ORDER BY CODE, LOWER\n").out,
              u"CODE\n福岡市\n福岡市\n福岡県（福岡市内）\n"_qs);

    // Two adults at 25,000 each: 450 + 50 a head; at 15,000: 150 + 50.
    EXPECT_EQ(statementTaxes(),
              (QStringList{u"宿泊税（福岡市） 900"_qs, u"宿泊税（福岡県） 100"_qs}));
    ASSERT_EQ(sql("UPDATE T_KVX_MEISAI SET TANKA = 15000\n").exitCode, 0);
    EXPECT_EQ(statementTaxes(),
              (QStringList{u"宿泊税（福岡市） 300"_qs, u"宿泊税（福岡県） 100"_qs}));

    // A place neither listed nor in the master: refused, the places in use as they were.
    const QString before = tables();
    const test::CtlRun unknown = run({u"lodging-tax"_qs, u"use"_qs, u"北九州市"_qs, u"火星市"_qs});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(
        unknown.err.contains(u"「火星市」は宿泊税の一覧にも宿泊税マスタにもない地域です"_qs))
        << unknown.err.toStdString();
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(run({u"lodging-tax"_qs, u"use"_qs}).exitCode, 2);
    EXPECT_EQ(run({u"lodging-tax"_qs, u"places"_qs, u"--at"_qs, u"2026/02/30"_qs}).exitCode, 2);
}

TEST_F(LodgingTaxCommand, AFileOfPlacesReplacesTheListedPlaceOrIsRefusedWhole) {
    ASSERT_EQ(run({u"lodging-tax"_qs, u"use"_qs, u"福岡市"_qs}).exitCode, 0);
    const QString before = tables();
    const QString good =
        u"福岡市\t宿泊税（福岡市）\t2020/04/01\t2026/12/31\t1\t20000\t150\t\t0\thttps://a/\n"
        "福岡市\t宿泊税（福岡市）\t2020/04/01\t2026/12/31\t20000\t\t450\t\t0\thttps://a/\n"_qs;
    const struct {
        const char* what;
        QString text;
        QString told;
    } refused[] = {
        {"two rows of a place on the same night and price",
         good + u"福岡市\t宿泊税（福岡市）\t2026/12/31\t\t1\t\t300\t\t0\thttps://b/\n"_qs,
         u"1行目と3行目：同じ地域で適用期間と宿泊料金の範囲が重なっています。"_qs},
        {"a malformed line, after good ones",
         good + u"\n# 次の町\n架空町\t宿泊税（架空町）\t2027/01/01\t\t0\t\t\t\t0\t\n"_qs,
         u"5行目: 税額か税率のどちらか一方が要ります"_qs},
        {"the old format without sources", u"架空町\tX\t2027/01/01\t\t0\t\t100\t\t0\n"_qs,
         u"1行目: 列が10ではありません"_qs},
        {"nothing but comments", u"# 空\n"_qs, u"宿泊税の行がありません。"_qs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(u"places.tsv"_qs, c.text);
        const test::CtlRun r = run({u"lodging-tax"_qs, u"import"_qs, path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(path + u": "_qs + c.told)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"何も変更していません。"_qs));
        EXPECT_EQ(tables(), before);
    }
    EXPECT_EQ(run({u"lodging-tax"_qs, u"import"_qs, dir.file(u"none.tsv"_qs)}).exitCode, 1);
    EXPECT_EQ(tables(), before);

    // A change of Fukuoka's rates from 2027 and a new town: the listed Fukuoka and the
    // master's rows of it are replaced; the town is listed, and copied in once put to use.
    const QString path =
        writeFile(u"places.tsv"_qs,
                  good + u"福岡市\t宿泊税（福岡市）\t2027/01/01\t\t1\t\t300\t\t0\thttps://b/\n"
                         "架空町\t宿泊税（架空町）\t2027/01/01\t\t0\t\t\t2\t1\t\n"_qs);
    const test::CtlRun taken = run({u"lodging-tax"_qs, u"import"_qs, path});
    ASSERT_EQ(taken.exitCode, 0) << taken.err.toStdString();
    EXPECT_EQ(
        taken.out,
        u"「福岡市」の3行を宿泊税の一覧に取り込みました（宿泊税マスタの行も置き換えました）。\n"
        "「架空町」の1行を宿泊税の一覧に取り込みました。\n"_qs);
    EXPECT_EQ(sql("SELECT FROMDATE, TODATE, LOWER, UPPER, AMOUNT FROM T_KVX_SYUKUZEI "
                  "ORDER BY FROMDATE, LOWER\n")
                  .out,
              u"FROMDATE\tTODATE\tLOWER\tUPPER\tAMOUNT\n"
              "2020/04/01\t2026/12/31\t1\t20000\t150\n2020/04/01\t2026/12/31\t20000\t\\N\t450\n"
              "2027/01/01\t\\N\t1\t\\N\t300\n"_qs);
    const QString listed = run({u"lodging-tax"_qs, u"places"_qs, u"--at"_qs, u"2027/01/01"_qs}).out;
    EXPECT_TRUE(listed.contains(
        u"○\t福岡市\t宿泊税（福岡市）\t2027/01/01\t\t1\t\t300\t\t0\thttps://b/\n"_qs));
    EXPECT_FALSE(listed.contains(u"https://www.city.fukuoka.lg.jp/"_qs));
    EXPECT_TRUE(listed.contains(u"\t架空町\t宿泊税（架空町）\t2027/01/01\t\t0\t\t\t2\t1\t\n"_qs));
    // The other listed places stay.
    EXPECT_TRUE(listed.contains(u"\t福岡県（福岡市内）\t"_qs));

    ASSERT_EQ(run({u"lodging-tax"_qs, u"use"_qs, u"架空町"_qs, u"福岡市"_qs}).exitCode, 0);
    EXPECT_EQ(sql("SELECT CODE, RATE, CHILDFREE FROM T_KVX_SYUKUZEI WHERE RATE IS NOT NULL\n"
                  "SELECT CODE FROM T_KVX_SYUKUZEIUSE ORDER BY CODE\n")
                  .out,
              u"CODE\tRATE\tCHILDFREE\n架空町\t2\t1\nCODE\n架空町\n福岡市\n"_qs);
}

} // namespace
} // namespace kvx
