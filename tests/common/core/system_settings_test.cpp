/*
 * Checks how LoadSystemSettings turns MIRALDOS.INI into the global SystemSettings record, and
 * checks the INI read and write helpers. The fixture points the application folder at a temporary
 * directory, and each test writes the INI as UTF-8, loads it, and compares fields. The tables pin
 * one rule per kind of key. Most folder keys gain a trailing slash, FORM_INF takes its leading
 * digits and falls to 0 outside the 32-bit range, the printer value splits on commas, and
 * unreadable backup counts become 0.
 */
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

class SystemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { setAppFolder(m_app.path()); }

    void writeIni(const QString& text) const {
        QFile file(m_app.file(QStringLiteral("MIRALDOS.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The [Printer] key is the executable's base name.
    static QString exeName() {
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    }

    test::TempAppDir m_app;
};

// appFolder() carries a trailing slash and the INI sits directly in it. Reading back with a
// lower-case section and key still finds the value, with its non-ASCII text and spaces intact. An
// absent key yields the given default.
TEST_F(SystemSettingsTest, IniFileIsTheOneInTheApplicationFolder) {
    EXPECT_EQ(appFolder(), m_app.path() + u'/');
    EXPECT_EQ(iniFilePath(), m_app.file(QStringLiteral("MIRALDOS.INI")));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("SYSTEM"), QStringLiteral("BACKUP_PATH"),
                              QStringLiteral("/srv/旅館 バックアップ")));
    EXPECT_TRUE(QFile::exists(m_app.file(QStringLiteral("MIRALDOS.INI"))));
    EXPECT_EQ(ReadIniValue(QStringLiteral("system"), QStringLiteral("backup_path")),
              u"/srv/旅館 バックアップ");
    EXPECT_EQ(ReadIniValue(QStringLiteral("SYSTEM"), QStringLiteral("NONE"), QStringLiteral("d")),
              u"d");
}

// One expected field. get is a std::function, so it holds either a pointer to a string member,
// which std::function invokes on the record, or a lambda that turns an integer member into text.
struct FieldCase {
    const char* field;
    std::function<QString(const SystemSettingsRecord&)> get;
    QString expected;
};

// Decimal text of an integer field, so integer and string fields fit in one table.
QString text(qint32 value) {
    return QString::number(value);
}

// Every key read into its field, folders normalised, integers by their leading digits.
TEST_F(SystemSettingsTest, LoadReadsEveryKeyWithItsRule) {
    // Each value aims at one rule in the table below. D:/BK and img gain a slash, /opt/kvx/ keeps
    // a single slash, and /msg stays as written. Quotes are stripped but the spaces inside them
    // are kept, and 0401 keeps its leading zero. 1abc gives 1, x1 gives 0, 99999999999 gives 0,
    // and EPSON,CUPS leaves the port empty.
    writeIni(
        QStringLiteral("[SYSTEM]\n"
                       "BACKUP_PATH=D:/BK\n"
                       "EXE_PATH=/opt/kvx/\n"
                       "ICON_PATH=\"   \"\n"
                       "REPORT_PATH=/opt/kvx/帳票\n"
                       "TEMP_PATH=\n"
                       "NINSYO=\"1 \"\n"
                       "IMAGE_PATH=img\n"
                       "MESSAGE_PATH=/msg\n"
                       "FORM_INF=1abc\n"
                       "FORM_INF_PATH=/tmp/dump\n"
                       "PG_KIDOU_FLG=x1\n"
                       "KaikeiLinkPath=/link\n"
                       "KaikeiNyukinStBi=0401\n"
                       "KaikeiNyukinEdBi=0331\n"
                       "[DataBase]\n"
                       "DataBase=-2\n"
                       "ConnectString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/kvx.mde\n"
                       "[User]\n"
                       "UserId=front\n"
                       "Password=secret\n"
                       "[Printer]\n") +
        exeName() +
        QStringLiteral("=EPSON,CUPS\n"
                       "[ShohinJiseki]\n"
                       "KakoTukiFlg=99999999999\n"));
    LoadSystemSettings();

    const FieldCase cases[] = {
        {"BACKUP_PATH", &SystemSettingsRecord::BACKUP_PATH, QStringLiteral("D:/BK/")},
        {"EXE_PATH", &SystemSettingsRecord::EXE_PATH, QStringLiteral("/opt/kvx/")},
        {"ICON_PATH", &SystemSettingsRecord::ICON_PATH, QStringLiteral("   ")},
        {"REPORT_PATH", &SystemSettingsRecord::REPORT_PATH, QStringLiteral("/opt/kvx/帳票/")},
        {"TEMP_PATH", &SystemSettingsRecord::TEMP_PATH, QString()},
        {"NINSYO", &SystemSettingsRecord::NINSYO, QStringLiteral("1 ")},
        {"IMAGE_PATH", &SystemSettingsRecord::IMAGE_PATH, QStringLiteral("img/")},
        {"MESSAGE_PATH", &SystemSettingsRecord::MESSAGE_PATH, QStringLiteral("/msg")},
        {"FORM_INF", [](const auto& s) { return text(s.FORM_INF); }, QStringLiteral("1")},
        {"FORM_INF_PATH", &SystemSettingsRecord::FORM_INF_PATH, QStringLiteral("/tmp/dump/")},
        {"PG_KIDOU_FLG", [](const auto& s) { return text(s.PG_KIDOU_FLG); }, QStringLiteral("0")},
        {"KaikeiLinkPath", &SystemSettingsRecord::KaikeiLinkPath, QStringLiteral("/link/")},
        {"KaikeiNyukinStBi", &SystemSettingsRecord::KaikeiNyukinStBi, QStringLiteral("0401")},
        {"KaikeiNyukinEdBi", &SystemSettingsRecord::KaikeiNyukinEdBi, QStringLiteral("0331")},
        {"DataBase", [](const auto& s) { return text(s.DataBase); }, QStringLiteral("-2")},
        {"ConnectString", &SystemSettingsRecord::ConnectString,
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/kvx.mde")},
        {"UserId", &SystemSettingsRecord::UserId, QStringLiteral("front")},
        {"Password", &SystemSettingsRecord::Password, QStringLiteral("secret")},
        {"PrinterDevice", &SystemSettingsRecord::PrinterDevice, QStringLiteral("EPSON")},
        {"PrinterDriver", &SystemSettingsRecord::PrinterDriver, QStringLiteral("CUPS")},
        {"PrinterPort", &SystemSettingsRecord::PrinterPort, QString()},
        // Beyond the 32-bit range: as if missing.
        {"KakoTukiFlg", [](const auto& s) { return text(s.KakoTukiFlg); }, QStringLiteral("0")},
    };
    // c.get is called the same way for member pointers and lambdas; SCOPED_TRACE names the key of
    // a failed comparison.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.get(SystemSettings), c.expected);
    }
}

TEST_F(SystemSettingsTest, IntegerKeysTakeTheLeadingDigits) {
    // Each case writes FORM_INF alone and reloads. A sign is allowed, parsing stops at the first
    // non-digit (1.9 and 1abc both give 1), and text without a leading digit gives 0. 2147483647
    // is kept, but 2147483648 gives 0 rather than being clamped. The minimum is written as
    // -2147483647 - 1 because the literal 2147483648 is not an int before it is negated.
    const struct {
        const char16_t* value;
        qint32 expected;
    } cases[] = {
        {u"1", 1},
        {u"1abc", 1},
        {u"", 0},
        {u"abc", 0},
        {u"-3", -3},
        {u"+4", 4},
        {u"1.9", 1},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        writeIni(QStringLiteral("[SYSTEM]\nFORM_INF=") + QString::fromUtf16(c.value) + u'\n');
        LoadSystemSettings();
        EXPECT_EQ(SystemSettings.FORM_INF, c.expected);
    }
}

TEST_F(SystemSettingsTest, PrinterPartsFillFromTheFront) {
    // The value is split on commas, and the parts fill device, driver and port in that order.
    // Missing parts stay empty, and a fourth part is dropped.
    const struct {
        const char16_t* value;
        const char16_t* device;
        const char16_t* driver;
        const char16_t* port;
    } cases[] = {
        {u"", u"", u"", u""},
        {u"LBP", u"LBP", u"", u""},
        {u"LBP,winspool", u"LBP", u"winspool", u""},
        {u"LBP,winspool,Ne00:", u"LBP", u"winspool", u"Ne00:"},
        {u"LBP,winspool,Ne00:,extra", u"LBP", u"winspool", u"Ne00:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        writeIni(QStringLiteral("[Printer]\n") + exeName() + u'=' + QString::fromUtf16(c.value) +
                 u'\n');
        LoadSystemSettings();
        EXPECT_EQ(SystemSettings.PrinterDevice, QString::fromUtf16(c.device));
        EXPECT_EQ(SystemSettings.PrinterDriver, QString::fromUtf16(c.driver));
        EXPECT_EQ(SystemSettings.PrinterPort, QString::fromUtf16(c.port));
    }
}

// A second load, after the INI is deleted, must not keep the first load's values: BACKUP_PATH goes
// back to empty and FORM_INF to 0.
TEST_F(SystemSettingsTest, LoadStartsFromAnEmptyRecord) {
    writeIni(QStringLiteral("[SYSTEM]\nBACKUP_PATH=/bk\nFORM_INF=1\n"));
    LoadSystemSettings();
    ASSERT_EQ(SystemSettings.BACKUP_PATH, u"/bk/");

    ASSERT_TRUE(QFile::remove(m_app.file(QStringLiteral("MIRALDOS.INI"))));
    LoadSystemSettings();
    EXPECT_EQ(SystemSettings.BACKUP_PATH, QString());
    EXPECT_EQ(SystemSettings.FORM_INF, 0);
}

} // namespace

// A backup count nobody can read keeps every copy rather than removing some.
TEST_F(SystemSettingsTest, BackupCountsKeepAllWhenUnreadable) {
    // Missing or blank values take the defaults, 14 days and 12 months, and surrounding spaces are
    // trimmed. Unlike FORM_INF, though, a negative value, 1O with a letter O, trailing text such
    // as 14days, and an overflow each give 0.
    const struct {
        const char* lines;
        qint32 days;
        qint32 months;
    } cases[] = {
        {"", 14, 12},
        {"BACKUP_DAYS=\nBACKUP_MONTHS= \n", 14, 12},
        {"BACKUP_DAYS=30\nBACKUP_MONTHS=24\n", 30, 24},
        {"BACKUP_DAYS=0\nBACKUP_MONTHS=0\n", 0, 0},
        {"BACKUP_DAYS= 7 \n", 7, 12},
        {"BACKUP_DAYS=-1\nBACKUP_MONTHS=1O\n", 0, 0},
        {"BACKUP_DAYS=14days\nBACKUP_MONTHS=99999999999\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        writeIni(QStringLiteral("[SYSTEM]\n") + QString::fromUtf8(c.lines));
        LoadSystemSettings();
        EXPECT_EQ(SystemSettings.BACKUP_DAYS, c.days);
        EXPECT_EQ(SystemSettings.BACKUP_MONTHS, c.months);
    }
}
