// One booking list taken on two terminals of one server at once: one terminal writes each
// booking, the other is told and writes nothing, so no stay, guest or line is there twice.
#include "data/master_seed.h"
#include "data/schema.h"
#include "support/kvxctl_runner.h"
#include "support/pg_server.h"
#include "support/temp_app_dir.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kHeading = QStringLiteral(
    "予約サイト,予約番号,予約状態,宿泊者氏名,宿泊者氏名カナ,電話番号,メールアドレス,郵便番号,"
    "住所,チェックイン日,チェックアウト日,大人人数,子供人数,プラン名,料金合計,事前決済額,備考\n");

// A row of the shipped per-booking layout.
QString bookingRow(const char* number, const char* name, const char* telephone, const char* checkIn,
                   const char* checkOut, const char* adults) {
    return QStringLiteral("楽々トラベル,%1,予約,%2,,%3,,,,%4,%5,%6,0,素泊まりプラン,,0,\n")
        .arg(QLatin1String(number), QString::fromUtf8(name), QLatin1String(telephone),
             QLatin1String(checkIn), QLatin1String(checkOut), QLatin1String(adults));
}

// A terminal: kvxctl with the test's server in its MIRALDOS.INI and the shipped layouts.
class Terminal {
public:
    explicit Terminal(const QString& conninfo) {
        QFile ini(m_dir.file(QStringLiteral("MIRALDOS.INI")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            (QStringLiteral("[DataBase]\nDataBase=1\nServerConnect=") + conninfo + u'\n').toUtf8());
        ini.close();
        EXPECT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("import")));
        const QString layout = QStringLiteral("import/site-booking.ini");
        EXPECT_TRUE(
            QFile::copy(qEnvironmentVariable("KVX_APP_DIR") + u'/' + layout, m_dir.file(layout)));
    }
    // kvxctl import-bookings of the list, waiting `pauseMs` at `step` first.
    std::future<test::CtlRun> import(const QString& list, const char* step, int pauseMs) {
        QFile file(m_dir.file(QStringLiteral("list.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((kHeading + list).toUtf8());
        file.close();
        return std::async(std::launch::async, [this, step, pauseMs] {
            return test::runKvxctl(m_dir.path(),
                                   {QStringLiteral("import-bookings"), m_dir.file(u"list.csv"_qs),
                                    QStringLiteral("--layout"), QStringLiteral("site-booking")},
                                   {},
                                   {QStringLiteral("KVX_PAUSE_AT=") + QLatin1String(step),
                                    QStringLiteral("KVX_PAUSE_MS=") + QString::number(pauseMs)});
        });
    }

private:
    test::TempAppDir m_dir;
};

// A new database on the server, open in this process too to look at it.
class ServerDatabase {
public:
    ServerDatabase() : conninfo(test::PgServer::instance().newDatabase()) {
        G_DB = std::make_unique<ADODB001>();
        G_DB->PL_CONSTRXX(test::serverConnectString(conninfo));
        EXPECT_TRUE(G_DB->GF_ADOOPENX());
        EXPECT_TRUE(CreateSchema(*G_DB));
        EXPECT_TRUE(SeedStartingMasters(*G_DB));
    }
    ~ServerDatabase() { G_DB.reset(); }
    QStringList rows(const QString& sql) const {
        QStringList out;
        std::unique_ptr<RecordSet> r = openRecords(sql);
        for (; r && !r->eof(); r->moveNext()) {
            QStringList fields;
            for (int i = 0; i < r->fieldCount(); ++i)
                fields << NullToDefault(r->value(i)).toString();
            out << fields.join(u'|');
        }
        return out;
    }

    const QString conninfo;
};

TEST(BookingImportOnServer, OneTerminalTakesEachBookingAndTheOtherIsTold) {
    ASSERT_TRUE(test::PgServer::instance().running())
        << test::PgServer::instance().failure().toStdString();
    const QString taken =
        bookingRow("RT-1", "山田 太郎", "090-1111-2222", "2027/01/15", "2027/01/17", "2") +
        bookingRow("RT-2", "佐藤 花子", "03-1111-2222", "2027/01/20", "2027/01/21", "1");
    const struct {
        const char* what;
        QString before; // taken before both terminals start
        QString first;
        QString second;
        // The second holds its write open while the first comes to write (else it has written
        // by then).
        bool secondHolds;
        // Afterwards, as the second terminal wrote them: the stays (guest, dates, adults) and
        // their lines (guest, class, quantity).
        QStringList stays;
        QStringList lines;
    } cases[] = {
        {"the same new list on both",
         {},
         taken,
         taken,
         true,
         {u"000001|2027/01/15|2027/01/17|2"_qs, u"000002|2027/01/20|2027/01/21|1"_qs},
         {u"000001|1|4"_qs, u"000002|1|1"_qs}},
        {"a new booking and a change of it",
         {},
         bookingRow("RT-1", "山田 太郎", "090-1111-2222", "2027/01/15", "2027/01/17", "2"),
         bookingRow("RT-1", "山田 太郎", "090-1111-2222", "2027/01/16", "2027/01/17", "3"),
         false,
         {u"000001|2027/01/16|2027/01/17|3"_qs},
         {u"000001|1|3"_qs}},
        {"two changes of one booking",
         taken,
         bookingRow("RT-1", "山田 太郎", "090-1111-2222", "2027/01/15", "2027/01/18", "2"),
         bookingRow("RT-1", "山田 太郎", "090-1111-2222", "2027/01/15", "2027/01/17", "4"),
         true,
         {u"000001|2027/01/15|2027/01/17|4"_qs, u"000002|2027/01/20|2027/01/21|1"_qs},
         {u"000001|1|8"_qs, u"000002|1|1"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ServerDatabase db;
        Terminal one(db.conninfo);
        Terminal two(db.conninfo);
        if (!c.before.isEmpty()) {
            const test::CtlRun run = one.import(c.before, "", 0).get();
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        // The first shows its list and waits; the second reads the same bookings meanwhile and
        // writes them.
        std::future<test::CtlRun> first = one.import(c.first, "import-shown", 2000);
        QThread::msleep(700);
        std::future<test::CtlRun> second =
            two.import(c.second, c.secondHolds ? "import-written" : "", 1500);
        const test::CtlRun lost = first.get();
        const test::CtlRun won = second.get();
        EXPECT_EQ(won.exitCode, 0) << won.err.toStdString();
        EXPECT_EQ(lost.exitCode, 1) << lost.out.toStdString();
        EXPECT_TRUE(lost.err.contains(u"他の端末で取り込まれたか"_qs)) << lost.err.toStdString();
        EXPECT_FALSE(lost.err.contains(u"SQLSTATE"_qs)) << lost.err.toStdString();
        EXPECT_EQ(db.rows(u"SELECT ID, CKIDATE, CKODATE, NINZU1 FROM T_KVX_RIYOU ORDER BY ID"_qs),
                  c.stays);
        EXPECT_EQ(db.rows(u"SELECT ID, KBN, SURYO FROM T_KVX_MEISAI ORDER BY ID, KBN"_qs), c.lines);
        EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_USER"_qs),
                  QStringList{QString::number(c.stays.size())});
        EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_YOYAKUSAKI"_qs),
                  QStringList{QString::number(c.stays.size())});
    }
}

} // namespace
} // namespace kvx
