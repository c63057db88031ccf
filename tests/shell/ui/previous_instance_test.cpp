#include "shell/previous_instance.h"
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

class PreviousInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { setAppFolder(m_app.path()); }
    test::TempAppDir m_app;
};

TEST_F(PreviousInstanceTest, SecondStartRaisesTheFirstWindow) {
    QWidget first;
    ASSERT_TRUE(ActivatePrevInstance(first));
    first.showMinimized();
    ASSERT_TRUE(first.isMinimized());

    QWidget second;
    EXPECT_FALSE(ActivatePrevInstance(second));
    EXPECT_TRUE(waitFor([&] { return !first.isMinimized() && first.isVisible(); }));
}

TEST_F(PreviousInstanceTest, AnotherFolderIsAnotherInstance) {
    QWidget first;
    ASSERT_TRUE(ActivatePrevInstance(first));
    test::TempAppDir otherApp;
    setAppFolder(otherApp.path());
    QWidget other;
    EXPECT_TRUE(ActivatePrevInstance(other));
}

TEST_F(PreviousInstanceTest, LockEndsWithTheWindow) {
    {
        QWidget first;
        ASSERT_TRUE(ActivatePrevInstance(first));
    }
    QWidget next;
    EXPECT_TRUE(ActivatePrevInstance(next));
}

// The lock file of a run that crashed names a process that is gone.
TEST_F(PreviousInstanceTest, LockLeftByACrashedRunDoesNotBlock) {
    const QString lockPath = m_app.file(QStringLiteral("kvx.lock"));
    QByteArray content;
    {
        QLockFile lock(lockPath);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QWidget window;
    EXPECT_TRUE(ActivatePrevInstance(window));
    QWidget second;
    EXPECT_FALSE(ActivatePrevInstance(second));
}

} // namespace
