// The warm LibreOffice behind every printout: started again after it died, stopped at the
// time limit of a hung conversion (which a LibreOffice of its own then does), replaced by
// such a conversion when it cannot start, and indifferent to the user's locale. Whatever
// happens, no LibreOffice is left running.
#include "spreadsheet/leftover_offices.h"
#include "spreadsheet/office_service.h"
#include "spreadsheet/pdf_renderer.h"
#include "spreadsheet/workbook.h"
#include "support/pdf_text.h"
#include "support/running_processes.h"
#include "support/scoped_environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::pdfText;
using test::processesInGroup;

// Waits until none of `pids` runs any more; false after 10 s.
bool waitUntilGone(const QList<qint64>& pids) {
    // Polls at most 200 times, 50 ms apart, reading the whole process list afresh each round; a
    // round that sees none of the pids ends the wait at once.
    for (int i = 0; i < 200; ++i) {
        bool left = false;
        for (const test::RunningProcess& p : test::runningProcesses())
            left = left || pids.contains(p.pid);
        if (!left)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Each test gets its own temporary folder, a receipt workbook with two cells filled and saved, and
// a renderer wired to a warm OfficeService built on the soffice found on PATH.
class WarmOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empty when findExecutable found no soffice; such a machine skips these tests instead of
        // failing them.
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        // The template's own name, Japanese, as every printout has it.
        ASSERT_TRUE(
            book.open(QStringLiteral(KVX_TEMPLATE_DIR) + QStringLiteral("/領収書ひな形B5.xlsx")))
            << book.errorString().toStdString();
        Worksheet* sheet = book.activeSheet();
        ASSERT_NE(sheet, nullptr);
        // These two cells are what printsTheReceipt looks for in the rendered text.
        sheet->setText(u"A4", QStringLiteral("山田　太郎"));
        sheet->setNumber(u"J9", 66000);
        // Saved before any render, since the renderer is handed book.path() and reads the file,
        // not the workbook in memory.
        ASSERT_TRUE(book.save()) << book.errorString().toStdString();
        renderer.setOffice(&office);
    }

    // Renders the receipt and tells what went wrong, if anything did.
    ::testing::AssertionResult printsTheReceipt() {
        // The counter gives each render its own file name, so a check never reads an earlier test
        // round's PDF.
        const QString pdf = dir.filePath(QStringLiteral("receipt%1.pdf").arg(++m_count));
        if (!renderer.render(book.path(), pdf))
            return ::testing::AssertionFailure() << renderer.errorString().toStdString();
        const QString text = pdfText(pdf);
        // The name is matched with no space between its halves although A4 holds a full-width one,
        // and 66000 is matched with a thousands separator.
        if (!text.contains(QStringLiteral("山田太郎")) || !text.contains(QStringLiteral("66,000")))
            return ::testing::AssertionFailure() << "the PDF reads " << text.toStdString();
        return ::testing::AssertionSuccess();
    }

    // A stand-in for the helper, a shell script.
    QString fakeHelper(const QByteArray& script) {
        // Shares m_count with printsTheReceipt, so script and PDF names never collide within one
        // test.
        const QString path = dir.filePath(QStringLiteral("helper%1").arg(++m_count));
        QFile file(path);
        // Only the script body is passed in; the shebang line is put in front here.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n" + script) > 0);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Declared before office on purpose: members are initialised in declaration order, so
    // office{soffice} receives the path already found.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir dir;
    Workbook book;
    OfficeService office{soffice};
    PdfRenderer renderer;

private:
    int m_count = 0;
};

TEST_F(WarmOfficeTest, AConversionAfterLibreOfficeWasKilledStartsItAgain) {
    const struct {
        const char* killed;
        bool helperToo;
    } cases[] = {{"LibreOffice alone", false}, {"LibreOffice and its helper", true}};
    // The first round spares the group leader, whose pid is the group id; the second kills it as
    // well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killed);
        EXPECT_TRUE(printsTheReceipt());
        const qint64 group = office.processGroup();
        ASSERT_GT(group, 0);
        QList<qint64> killed;
        for (const test::RunningProcess& p : processesInGroup(group)) {
            if (c.helperToo || p.pid != group) {
                ::kill(pid_t(p.pid), SIGKILL);
                killed << p.pid;
            }
        }
        // At least one process killed in the first round and at least two in the second, or the
        // round would prove nothing.
        ASSERT_GE(killed.size(), c.helperToo ? 2 : 1);
        // Waiting until they are gone makes the next render meet a dead LibreOffice, not a dying
        // one.
        ASSERT_TRUE(waitUntilGone(killed));

        EXPECT_TRUE(printsTheReceipt());
        EXPECT_TRUE(office.running());
        // A new group and an empty old one show a fresh start that left nothing of the killed run.
        EXPECT_NE(office.processGroup(), group);
        EXPECT_TRUE(processesInGroup(group).isEmpty());
    }
    // Stopping leaves nothing of it running.
    const qint64 group = office.processGroup();
    office.stop();
    EXPECT_FALSE(office.running());
    EXPECT_TRUE(processesInGroup(group).isEmpty());
}

TEST_F(WarmOfficeTest, ALibreOfficeHoldingTooMuchMemoryIsStartedAfresh) {
    // A limit of 1 that a started LibreOffice is expected to exceed, so the first conversion must
    // replace it; the second print checks the replacement still works.
    office.setMemoryLimit(1);
    office.start();
    const qint64 group = office.processGroup();
    ASSERT_GT(group, 0);
    EXPECT_TRUE(printsTheReceipt());
    EXPECT_TRUE(office.running());
    EXPECT_NE(office.processGroup(), group);
    EXPECT_TRUE(processesInGroup(group).isEmpty());
    EXPECT_TRUE(printsTheReceipt());
}

TEST_F(WarmOfficeTest, AHungConversionIsStoppedAtTheLimitAndDoneByALibreOfficeOfItsOwn) {
    // Answers ready, takes the request and never replies; a child of its own hangs too.
    office.setInterpreter(fakeHelper("echo ready\nread request\nsleep 600 &\nwait\n"));
    renderer.setTimeLimit(std::chrono::seconds(10));
    office.start();
    const qint64 group = office.processGroup();
    ASSERT_GT(group, 0);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(printsTheReceipt());
    // The print succeeds, yet only after the 10 s limit ran out, since the hung warm one was
    // waited on first.
    EXPECT_GE(clock.elapsed(), 10000);
    EXPECT_FALSE(office.running());
    // Both the hung script and its sleeping child must be gone from the old group.
    EXPECT_TRUE(processesInGroup(group).isEmpty());
}

TEST_F(WarmOfficeTest, PrintsWhateverTheLocaleAndWhenTheWarmOneCannotStart) {
    // A locale that is not installed here, as on a desk whose user chose Japanese.
    const test::ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    // LC_ALL is set too because it overrides LANG for every locale category.
    const test::ScopedEnvironment all("LC_ALL", "ja_JP.UTF-8");
    const struct {
        const char* helper;
        QString interpreter;
        bool warm;
    } cases[] = {{"python3 with python3-uno", QStringLiteral("/usr/bin/python3"), true},
                 {"no interpreter", QStringLiteral("/nonexistent/python3"), false},
                 {"a helper that ends at once", fakeHelper("exit 3\n"), false},
                 {"a helper that cannot start LibreOffice",
                  fakeHelper("echo 'failed\tcannot start soffice'\n"), false}};
    // Only the first case is expected to keep a warm LibreOffice running; the other three must
    // still print by falling back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helper);
        // A fresh service per case, so one case's failed start cannot carry into the next.
        OfficeService own{soffice};
        own.setInterpreter(c.interpreter);
        renderer.setOffice(&own);
        EXPECT_TRUE(printsTheReceipt());
        EXPECT_EQ(own.running(), c.warm);
    }
}

TEST_F(WarmOfficeTest, AWorkbookThatCannotBeReadIsToldInPlainWords) {
    const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of one repeated value, which no spreadsheet reader accepts.
    file.write(QByteArray(4096, '\x93'));
    file.close();
    const struct {
        const char* workbook;
        QString path;
        const char* told;
        const char* detail; // LibreOffice's own words, last
    } cases[] = {{"damaged", damaged, "LibreOffice が帳票のファイルを読み込めませんでした。",
                  "\n詳細: source file could not be loaded"},
                 {"missing", dir.filePath(QStringLiteral("none.xlsx")),
                  "帳票のファイルを読み込めません。", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workbook);
        EXPECT_FALSE(renderer.render(c.path, dir.filePath(QStringLiteral("out.pdf"))));
        // Both a damaged and a missing file are classed as Unreadable; only the second line of the
        // message and the detail differ.
        EXPECT_EQ(renderer.failure(), PdfRenderer::Failure::Unreadable);
        const QString message = renderer.errorString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("帳票をPDFに変換できませんでした。\n") +
                                       QString::fromUtf8(c.told)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("ひな形ファイルが壊れていないか")));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.detail))) << message.toStdString();
        // A failed conversion must leave no partial PDF behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    }
    // Run after both failures, on the fixture's own service.
    EXPECT_TRUE(printsTheReceipt()) << "the warm LibreOffice outlives a bad file";
}

// Whatever the tests of this program ran, none of its LibreOffices runs once its services
// have stopped.
class NoOfficeLeftBehind : public ::testing::Environment {
public:
    // As a global environment, this runs once after every test of the program.
    void TearDown() override {
        OfficeService::stopAll();
        // Work folders carry the owner between dashes, as in kvx-office-<owner>-..., so any
        // command line holding this text belongs to this run.
        const QString ours = QStringLiteral("-%1-").arg(workFolderOwner());
        QStringList left;
        // Up to 100 rounds of 50 ms, about 5 s, for stopped processes to exit.
        for (int i = 0; i < 100; ++i) {
            left.clear();
            for (const test::RunningProcess& p : test::runningProcesses())
                if (p.commandLine.contains(ours))
                    left << p.commandLine;
            if (left.isEmpty())
                break;
            QThread::msleep(50);
        }
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.join(u'\n').toStdString();
    }
};

// Registered during static initialisation; gtest takes ownership of the environment, and the
// variable is kept only for that side effect.
[[maybe_unused]] const auto* const noOfficeLeftBehind =
    ::testing::AddGlobalTestEnvironment(new NoOfficeLeftBehind);

} // namespace
} // namespace kvx
