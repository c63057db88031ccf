// What a killed kvx left of its LibreOffice is ended at the next start, and only that: a
// process or work folder is ended when the kvx named in its folder's name no longer runs
// (a reused pid included), never when that kvx runs or when the folder is not one of ours.
#include "spreadsheet/leftover_offices.h"
#include "support/scoped_environment.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace kvx {
namespace {

TEST(LeftoverOfficesTest, EndsTheRunsAndFoldersOfOwnersThatNoLongerRun) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const test::ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp.path()));
    // No process has pid 1073741823, above the kernel's limit: its owner is gone.
    const struct {
        const char* owner;
        QString folder;
        bool ended;
    } cases[] = {
        {"gone", QStringLiteral("kvx-office-1073741823-100-aB3dE9"), true},
        {"a reused pid", QStringLiteral("kvx-print-%1-1-Zz09Qq").arg(::getpid()), true},
        {"running", QStringLiteral("kvx-chunks-%1-Xy12Ab").arg(workFolderOwner()), false},
        {"unnamed", QStringLiteral("kvx-office-Qw34Er"), false},
    };
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto& c : cases) {
        const QString folder = temp.filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/profile/user")));
        // A stand-in for LibreOffice: the profile's URL on its command line, as LibreOffice's.
        auto& run = runs.emplace_back(std::make_unique<QProcess>());
        run->start(QStringLiteral("python3"),
                   {QStringLiteral("-c"), QStringLiteral("import time; time.sleep(60)"),
                    QStringLiteral("-env:UserInstallation=file://") + folder +
                        QStringLiteral("/profile")});
        ASSERT_TRUE(run->waitForStarted());
    }

    endLeftoverOffices();
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].owner);
        EXPECT_EQ(runs[i]->waitForFinished(cases[i].ended ? 5000 : 100), cases[i].ended);
        EXPECT_EQ(QDir(temp.filePath(cases[i].folder)).exists(), !cases[i].ended);
        runs[i]->kill();
        runs[i]->waitForFinished();
    }
}

} // namespace
} // namespace kvx
