// Staff passwords and kvxctl: the demo inn's accounts are stored as hashes, and any command
// that opens the database converts the plain passwords it finds, as kvx does at its start.
#include "data/password_hash.h"
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(StaffPasswordCommand, DemoAccountsAreHashedAndCommandsConvertPlainPasswords) {
    test::TempAppDir dir;
    const QString postal = test::writePostalFolder(dir.file(u"postal"_qs));
    const test::CtlRun init =
        test::runKvxctl(dir.path(), {u"init"_qs, u"--demo"_qs, u"--postal"_qs, postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString live = dir.file(u"kvx.mde"_qs);
    const auto passwords = [&] {
        return test::queryFile(live, u"SELECT PASSWORD FROM T_KVX_SYAIN ORDER BY NAME"_qs);
    };
    const QStringList demo = passwords();
    ASSERT_EQ(demo.size(), 3);
    for (const QString& stored : demo) {
        EXPECT_TRUE(stored.startsWith(u"$argon2id$"_qs)) << stored.toStdString();
        EXPECT_EQ(MatchPassword(stored, u"sffjjbor"_qs), PasswordMatch::Right);
    }
    EXPECT_FALSE(init.out.contains(u"argon2"_qs) || init.err.contains(u"argon2"_qs));

    // A plain password written behind kvx's back, as an older database holds them.
    ASSERT_TRUE(test::execOnFile(
        live, u"UPDATE T_KVX_SYAIN SET PASSWORD = 'Plain1' WHERE NAME = 'yamada'"_qs));
    const test::CtlRun calendar = test::runKvxctl(dir.path(), {u"calendar"_qs, u"2026/01"_qs});
    ASSERT_EQ(calendar.exitCode, 0) << calendar.err.toStdString();
    const QString converted =
        test::queryFile(live, u"SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = 'yamada'"_qs)
            .value(0);
    EXPECT_TRUE(converted.startsWith(u"ci:$argon2id$"_qs)) << converted.toStdString();
    EXPECT_EQ(MatchPassword(converted, u"PLAIN1"_qs), PasswordMatch::Right);
    const QStringList after = passwords();
    EXPECT_EQ(after.value(0), demo.value(0)) << "hashes are left alone";
    EXPECT_EQ(after.value(1), demo.value(1));
}

} // namespace
} // namespace kvx
