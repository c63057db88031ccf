// Two staff accounts in group kvx work in turn on one shared folder: a backup by one (which
// puts a compacted kvx.mde of its own in place) and then a save by the other, both ways. The
// folder's lock holds across accounts, and an account outside the group is refused with
// what to do. Needs root to make the accounts; they and the group go again afterwards.
#include "folder_access_fixture.h"
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "zulcom/app_folder_lock.h"
#include "zulcom/app_folder_start.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kvx {
namespace {

// An account made for the test, gone again with it.
class TestAccount {
public:
    explicit TestAccount(const QString& name) : m_name(name) {
        m_made = test::runSystem(QStringLiteral("useradd"),
                                 {QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                  QStringLiteral("/usr/sbin/nologin"), name},
                                 &m_error);
    }
    ~TestAccount() {
        if (m_made)
            test::runSystem(QStringLiteral("userdel"), {m_name});
    }
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;

    bool made() const { return m_made; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    // kvxctl on the folder as this account, with what it reads on standard input.
    test::CtlRun kvxctl(const QString& folder, const QStringList& args,
                        const QByteArray& input = {}) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The account can use neither root's home nor its runtime folder.
        env.insert(QStringLiteral("HOME"), folder);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"),
                                  qEnvironmentVariable("KVX_APP_DIR") + QStringLiteral("/kvxctl"),
                                  QStringLiteral("--home"), folder} +
                          args);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(120000);
        return {process.exitStatus(), process.exitCode(),
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private:
    QString m_name;
    QString m_error;
    bool m_made = false;
};

QString accountName(char which) {
    return QStringLiteral("kvxt%1%2").arg(::getpid()).arg(QLatin1Char(which));
}

// The one line a query on the console prints under its header.
QString valueOf(const test::CtlRun& run) {
    return run.out.split(u'\n', Qt::SkipEmptyParts).value(1);
}

class StaffAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make accounts and the staff group";
        ASSERT_FALSE(folder.path().isEmpty()) << folder.error().toStdString();
        for (const TestAccount* account : {&front, &night, &outsider})
            ASSERT_TRUE(account->made()) << account->error().toStdString();
        for (const TestAccount* staff : {&front, &night}) {
            QString output;
            ASSERT_TRUE(test::runSystem(QStringLiteral("adduser"),
                                        {staff->name(), QStringLiteral("kvx")}, &output))
                << output.toStdString();
        }
    }

    test::AccessFolder folder{::geteuid() == 0};
    TestAccount front{accountName('a')};
    TestAccount night{accountName('b')};
    TestAccount outsider{accountName('c')};
};

TEST_F(StaffAccountsTest, TwoAccountsOfTheGroupShareOneDatabase) {
    const QString dir = folder.path();
    // Root's files for the accounts, made as kvx would make them there.
    ASSERT_TRUE(BeginAppFolderUse(dir, {}).refusal.isEmpty());
    const QString postal = test::writePostalFolder(dir + QStringLiteral("postal"));
    const test::CtlRun init =
        front.kvxctl(dir, {QStringLiteral("init"), QStringLiteral("--postal"), postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();

    const QByteArray save = "UPDATE T_KVX_ENV SET SVCRATE = 12\n";
    const QByteArray read = "SELECT SVCRATE FROM T_KVX_ENV\n";
    const test::CtlRun saved = night.kvxctl(dir, {QStringLiteral("sql")}, save);
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_FALSE(saved.err.contains(u"readonly")) << saved.err.toStdString();

    // Each backs up (kvx.mde is then its own compacted file) and the other saves after it.
    const struct {
        const TestAccount& backs;
        const TestAccount& saves;
        int rate;
    } turns[] = {{front, night, 15}, {night, front, 18}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.backs.name().toStdString());
        const test::CtlRun backup = turn.backs.kvxctl(dir, {QStringLiteral("backup")});
        EXPECT_EQ(backup.exitCode, 0) << backup.err.toStdString();
        const test::CtlRun again = turn.saves.kvxctl(
            dir, {QStringLiteral("sql")},
            QStringLiteral("UPDATE T_KVX_ENV SET SVCRATE = %1\n").arg(turn.rate).toUtf8());
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_FALSE(again.err.contains(u"readonly")) << again.err.toStdString();
        EXPECT_EQ(valueOf(turn.backs.kvxctl(dir, {QStringLiteral("sql")}, read)),
                  QString::number(turn.rate));
    }

    // Held by one account (here a process of root's), the lock keeps the others' backup out.
    AppFolderLock held = LockAppFolder(dir);
    ASSERT_EQ(held.state, AppFolderLock::State::Acquired);
    const test::CtlRun refused = night.kvxctl(dir, {QStringLiteral("backup")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"のデータベースを使用中です")) << refused.err.toStdString();
}

TEST_F(StaffAccountsTest, AnAccountOutsideTheGroupIsToldHowToJoin) {
    const test::CtlRun refused =
        outsider.kvxctl(folder.path(), {QStringLiteral("stays"), QStringLiteral("2024/05/01")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("グループ kvx の利用者だけが使えます")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("sudo adduser %1 kvx").arg(outsider.name())))
        << refused.err.toStdString();
}

} // namespace
} // namespace kvx
