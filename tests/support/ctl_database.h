// A new kvx.mde made by kvxctl init in a test's application folder, with the rows of the
// given SQL lines, for the tests of kvxctl's text commands.
#pragma once

#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/temp_app_dir.h"

#include <gtest/gtest.h>

namespace kvx::test {

inline ::testing::AssertionResult InitDatabaseWith(const TempAppDir& dir, const QString& sql) {
    const QString postal = writePostalFolder(dir.file(QStringLiteral("postal")));
    const CtlRun init =
        runKvxctl(dir.path(), {QStringLiteral("init"), QStringLiteral("--postal"), postal});
    if (init.exitCode != 0)
        return ::testing::AssertionFailure() << "init: " << init.err.toStdString();
    const CtlRun rows = runKvxctl(dir.path(), {QStringLiteral("sql")}, sql.toUtf8());
    if (rows.exitCode != 0)
        return ::testing::AssertionFailure() << "sql: " << rows.err.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace kvx::test
