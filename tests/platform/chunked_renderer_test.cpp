// A long printout rendered in chunks on two LibreOffices: the pages joined in the chunks'
// order whichever finishes first, the progress per chunk, and a failed or cancelled job
// leaving neither a PDF nor a work file nor a LibreOffice behind.
#include "spreadsheet/chunked_renderer.h"
#include "spreadsheet/poppler_tools.h"
#include "spreadsheet/workbook.h"
#include "support/running_processes.h"
#include "support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class ChunkedRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("out"))));
    }

    // Chunk i: a receipt addressed to 第(i+1)部, one page; `broken` chunks fail as given.
    ChunkedRenderer::Fill
    receipts(std::function<QString(int, const QString&, QString&)> broken = {}) {
        return [broken](int index, const QString& folder, QString& error) -> QString {
            if (broken) {
                if (QString path = broken(index, folder, error);
                    !path.isEmpty() || !error.isEmpty())
                    return path;
            }
            Workbook book;
            if (!book.open(QStringLiteral(KVX_TEMPLATE_DIR "/領収書ひな形B5.xlsx")) ||
                !book.activeSheet()->setText(u"A4", QStringLiteral("第%1部").arg(index + 1)) ||
                !book.save()) {
                error = book.errorString();
                return {};
            }
            const QString path = folder + QStringLiteral("/領収書.xlsx");
            return QFile::copy(book.path(), path) ? path : QString();
        };
    }

    // Work files and LibreOffices of the job, all in this test's temporary folder.
    QStringList leftBehind() const {
        QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("out"));
        for (const test::RunningProcess& p : test::runningProcesses())
            if (p.commandLine.contains(temp.path()))
                left << p.commandLine;
        return left;
    }

    QTemporaryDir temp;
    test::ScopedEnvironment tmpdir{"TMPDIR", temp.path().toUtf8()};
    const QString pdf = temp.filePath(QStringLiteral("out/all.pdf"));
    ChunkedRenderer renderer;
};

TEST_F(ChunkedRendererTest, PagesAreJoinedInTheChunksOrderAndTheProgressMovesPerChunk) {
    QList<std::pair<int, int>> told;
    const auto outcome = renderer.render(5, receipts(), pdf, [&](int done, int total) {
        told.append({done, total});
        return true;
    });
    ASSERT_EQ(outcome, ChunkedRenderer::Outcome::Done) << renderer.errorString().toStdString();
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1部").arg(i + 1))) << i;
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(leftBehind(), QStringList());
}

TEST_F(ChunkedRendererTest, AFailedChunkFailsTheWholeJobAndLeavesNothing) {
    struct Case {
        const char* what;
        std::function<QString(int, const QString&, QString&)> broken;
        const char* told;
    };
    const Case cases[] = {
        {"a chunk that could not be filled",
         [](int index, const QString&, QString& error) {
             if (index == 2)
                 error = QStringLiteral("帳票に値を書き込めませんでした。");
             return QString();
         },
         "帳票に値を書き込めませんでした。"},
        {"a chunk whose workbook is gone",
         [](int index, const QString& folder, QString&) {
             return index == 1 ? folder + QStringLiteral("/消えた.xlsx") : QString();
         },
         "帳票をPDFに変換できませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int progressed = 0;
        const auto outcome = renderer.render(4, receipts(c.broken), pdf, [&](int, int) {
            ++progressed;
            return true;
        });
        EXPECT_EQ(outcome, ChunkedRenderer::Outcome::Failed);
        EXPECT_TRUE(renderer.errorString().contains(QString::fromUtf8(c.told)))
            << renderer.errorString().toStdString();
        EXPECT_LT(progressed, 4);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(leftBehind(), QStringList());
    }
}

TEST_F(ChunkedRendererTest, CancelledMidwayLeavesNothing) {
    // A PDF of an earlier printout under the same name stays as it was.
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    int progressed = 0;
    const auto outcome = renderer.render(6, receipts(), pdf, [&](int done, int) {
        ++progressed;
        return done < 2;
    });
    EXPECT_EQ(outcome, ChunkedRenderer::Outcome::Cancelled);
    EXPECT_EQ(progressed, 2) << "no chunk is told after the cancel";
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    EXPECT_EQ(leftBehind(), QStringList());
}

} // namespace
} // namespace kvx
