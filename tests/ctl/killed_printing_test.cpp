// kvxctl killed while it prints leaves no LibreOffice running: neither the two of a chunked
// printout nor the warm one of a receipt's issue. What kvxctl started is found by its
// temporary folder, which every work folder of LibreOffice's is made in.
#include "support/ctl_database.h"
#include "support/running_processes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// The processes whose command line names `folder`.
QList<test::RunningProcess> runningIn(const QString& folder) {
    QList<test::RunningProcess> found;
    for (const test::RunningProcess& p : test::runningProcesses())
        if (p.commandLine.contains(folder))
            found << p;
    return found;
}

bool isOffice(const test::RunningProcess& p) {
    return p.commandLine.section(u' ', 0, 0).contains(u"soffice");
}

QString commandLines(const QList<test::RunningProcess>& processes) {
    QStringList lines;
    for (const test::RunningProcess& p : processes)
        lines << p.commandLine;
    return lines.join(u'\n');
}

// Polls every 50 ms until `done` holds or `seconds` have passed; whether it held.
template <typename Condition> bool within(int seconds, Condition done) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    return done();
}

class KilledPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        // Sixty guests who take mail, more postcards than one run prints, and a stay whose
        // receipt 1 is open.
        QString sql;
        for (int i = 1; i <= 60; ++i) {
            sql += QStringLiteral("INSERT INTO T_KVX_USER (ID, NAME1, NAME2, POSTNO, ADRS1, "
                                  "DMSEND) VALUES ('%1', '山田', '太郎', '1000001', '東京都', 1)\n")
                       .arg(i, 6, 10, QLatin1Char('0'));
        }
        sql += QStringLiteral(
            "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU, "
            "KINGAKU) VALUES ('000001', #2026/03/03#, 2, #2026/03/05#, 2, 0, 1, 0)\n"
            "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
            "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '1', 1, '000001', 15000, "
            "2, 1)\n");
        ASSERT_TRUE(test::InitDatabaseWith(dir, sql));
        const QDir app(qEnvironmentVariable("KVX_APP_DIR"));
        for (const QString& name : app.entryList({QStringLiteral("*.xlsx")}))
            ASSERT_TRUE(QFile::copy(app.filePath(name), dir.file(name)));
    }

    test::TempAppDir dir;
};

TEST_F(KilledPrintingTest, NoLibreOfficeOutlivesAKilledKvxctl) {
    const struct {
        const char* printing;
        QStringList args;
    } cases[] = {
        {"postcards in chunks",
         {QStringLiteral("print"), QStringLiteral("postcards"), QStringLiteral("--pdf"),
          dir.file(QStringLiteral("cards.pdf"))}},
        {"a receipt's issue",
         {QStringLiteral("issue"), QStringLiteral("000001"), QStringLiteral("2026/03/04"),
          QStringLiteral("1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printing);
        const QTemporaryDir temp;
        QProcess ctl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        ctl.setProcessEnvironment(environment);
        ctl.start(qEnvironmentVariable("KVX_APP_DIR") + QStringLiteral("/kvxctl"),
                  QStringList{QStringLiteral("--home"), dir.path()} + c.args);
        ASSERT_TRUE(ctl.waitForStarted());
        const bool officeUp = within(60, [&] {
            return std::ranges::any_of(runningIn(temp.path()), isOffice) ||
                   ctl.state() == QProcess::NotRunning;
        });
        ASSERT_TRUE(officeUp && ctl.state() == QProcess::Running)
            << "kvxctl ended before its LibreOffice was seen: "
            << ctl.readAllStandardError().toStdString();

        ::kill(pid_t(ctl.processId()), SIGKILL);
        ASSERT_TRUE(ctl.waitForFinished());
        EXPECT_TRUE(within(5, [&] { return runningIn(temp.path()).isEmpty(); }))
            << "left running: " << commandLines(runningIn(temp.path())).toStdString();
    }
}

} // namespace
} // namespace kvx
