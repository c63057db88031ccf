// Which database MIRALDOS.INI names: the file, the server, or, when the INI is damaged where
// it names the server, none with the reason.
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

// The outcome expected from one INI. File and Server both need an empty DatabaseProblem; File also
// needs a connect string containing kvx.mde, and Server one starting with Provider=PostgreSQL;.
// Nothing needs a problem that begins with the INI path and holds the reason fragment, and an
// empty connect string.
enum class Named { File, Server, Nothing };

// One INI case: a label for SCOPED_TRACE, the exact bytes written as MIRALDOS.INI, and what those
// bytes should name.
struct IniCase {
    const char* name;
    QByteArray ini;
    Named named;
    // A part of the reason when nothing is named.
    QString reason;
};

// A complete server INI with CRLF line ends: DataBase=1 together with a ServerConnect line in
// [DataBase]. Almost every case below is this text with a single edit, so each damage is tested on
// its own.
const QString kServerIni = QStringLiteral("[SYSTEM]\r\n"
                                          "BACKUP_PATH=/srv/bk\r\n"
                                          "[DataBase]\r\n"
                                          "DataBase=1\r\n"
                                          "ConnectString=Provider=Microsoft.Jet.OLEDB.4.0;"
                                          "Data Source=/opt/kvx/kvx.mde\r\n"
                                          "ServerConnect=host=frontdesk dbname=kvx user=kvx\r\n");

// Works on a copy of kServerIni, so the constant stays intact for later cases. Every occurrence of
// from is replaced, and each text used here occurs once in it.
QByteArray changed(const QString& from, const QString& to) {
    return QString(kServerIni).replace(from, to).toUtf8();
}

QByteArray cutAfter(const QString& text, qsizetype extra) {
    return kServerIni.left(kServerIni.indexOf(text) + extra).toUtf8();
}

// kServerIni in the given encoding, with a byte order mark written in front of it.
QByteArray encoded(QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(kServerIni);
}

// SetUp points the application folder at a fresh temporary directory, so every LoadSystemSettings
// call in a test reads MIRALDOS.INI from there.
class DatabaseSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { setAppFolder(m_app.path()); }
    QString ini() const { return m_app.file(QStringLiteral("MIRALDOS.INI")); }
    void writeIni(const QByteArray& bytes) const {
        QFile file(ini());
        // Truncate drops the bytes of an earlier, longer case, so each load sees only the current
        // case.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Checks the global state that LoadSystemSettings leaves: SystemSettings.DatabaseProblem,
    // DatabaseIsServer() and SessionConnectString(). The reason is read only for Named::Nothing.
    void expectNamed(Named named, const QString& reason) const {
        const QString& problem = SystemSettings.DatabaseProblem;
        switch (named) {
        case Named::File:
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_FALSE(DatabaseIsServer());
            EXPECT_TRUE(SessionConnectString().contains(QStringLiteral("kvx.mde")));
            break;
        case Named::Server:
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_TRUE(DatabaseIsServer());
            EXPECT_TRUE(SessionConnectString().startsWith(QStringLiteral("Provider=PostgreSQL;")));
            break;
        case Named::Nothing:
            // The message must begin with the INI path; the reason only has to appear somewhere in
            // it.
            EXPECT_TRUE(problem.startsWith(ini())) << problem.toStdString();
            EXPECT_TRUE(problem.contains(reason)) << problem.toStdString();
            EXPECT_EQ(SessionConnectString(), QString()) << "connects nowhere";
            break;
        }
    }

    test::TempAppDir m_app;
};

TEST_F(DatabaseSettingsTest, ClearSettingsNameTheFileOrTheServer) {
    // No INI has been written yet, so the folder is empty: a missing file names the file database
    // and reports no problem.
    LoadSystemSettings();
    expectNamed(Named::File, {});

    // The commented-out cases put both the switch and ServerConnect behind ; or #, which leaves
    // only ConnectString in the section, so they name the file. Losing only the switch line, as
    // tested further down, counts as damage instead. Letter case, spaces and quotes around
    // section, key and value are accepted, and a UTF-8 BOM is skipped.
    const IniCase cases[] = {
        {"no [DataBase]", QByteArrayLiteral("[SYSTEM]\nNINSYO=0\n"), Named::File, {}},
        {"file as shipped",
         QByteArrayLiteral("[SYSTEM]\nBACKUP_PATH=\n[DataBase]\nDataBase=0\n"),
         Named::File,
         {}},
        {"empty switch", QByteArrayLiteral("[DataBase]\nDataBase=\n"), Named::File, {}},
        {"server commented out",
         changed(u"DataBase=1\r\n"_qs, u"DataBase=0\r\n"_qs).replace("ServerConnect", ";Server"),
         Named::File,
         {}},
        {"server commented out with #",
         changed(u"DataBase=1\r\n"_qs, u"#DataBase=1\r\n"_qs).replace("ServerConnect", "#Server"),
         Named::File,
         {}},
        {"the server", kServerIni.toUtf8(), Named::Server, {}},
        {"names in other letter case and quotes",
         changed(u"[DataBase]\r\nDataBase=1"_qs, u"[ database ]\r\ndatabase = \"1\""_qs),
         Named::Server,
         {}},
        {"an address",
         changed(u"host=frontdesk dbname=kvx user=kvx"_qs, u"postgresql://kvx@frontdesk/kvx"_qs),
         Named::Server,
         {}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kServerIni.toUtf8(), Named::Server, {}},
    };
    // Each case overwrites the same INI and reloads it; SCOPED_TRACE adds the case name to any
    // failure inside the loop.
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        LoadSystemSettings();
        expectNamed(c.named, c.reason);
    }
}

// Each damage seen in mutated server INIs, and the files that are no INI text at all.
TEST_F(DatabaseSettingsTest, DamagedServerSettingsNameNothing) {
    // The expected reasons are fragments of a Japanese message. In "garbage bytes", changed with
    // two equal texts only turns the text into bytes, and the one "=1" then gets byte 0xFF put in
    // front of its digit. In "two lines run together", dropping the CRLF makes the switch value
    // 1ConnectString=Provider.... Unlike the commented-out cases, "switch turned to 0" keeps
    // ServerConnect, so it counts as damage.
    const IniCase cases[] = {
        {"UTF-16 LE", encoded(QStringConverter::Utf16LE), Named::Nothing, u"UTF-16"_qs},
        {"UTF-16 BE", encoded(QStringConverter::Utf16BE), Named::Nothing, u"UTF-16"_qs},
        {"garbage bytes",
         changed(u"DataBase=1"_qs, u"DataBase=1"_qs)
             .replace("=1", "=\xFF"
                            "1"),
         Named::Nothing, u"UTF-8 でも Shift_JIS でもありません"_qs},
        {"header cut off", cutAfter(u"[DataBase]"_qs, 4), Named::Nothing,
         u"3 行目「[Dat」は見出しの「]」がなく"_qs},
        {"header without ]", changed(u"[DataBase]"_qs, u"[DataBase"_qs), Named::Nothing,
         u"見出しが壊れている"_qs},
        {"header misspelt", changed(u"[DataBase]"_qs, u"[DataBas]"_qs), Named::Nothing,
         u"[DataBase] の書き損じ"_qs},
        {"header lost", changed(u"[DataBase]\r\n"_qs, QString()), Named::Nothing,
         u"[DataBase] の中に一度だけ"_qs},
        {"section cut inside a key", cutAfter(u"DataBase=1"_qs, 6), Named::Nothing,
         u"4 行目「DataBa」を解釈できません"_qs},
        {"section cut before ServerConnect", cutAfter(u"ServerConnect"_qs, 0), Named::Nothing,
         u"ServerConnect がありません"_qs},
        {"section cut inside ServerConnect", cutAfter(u"dbname=kvx"_qs, 3), Named::Nothing,
         u"ServerConnect を解釈できません"_qs},
        {"switch key misspelt", changed(u"DataBase=1"_qs, u"DataBse=1"_qs), Named::Nothing,
         u"書き損じ"_qs},
        {"ServerConnect misspelt", changed(u"ServerConnect"_qs, u"ServerConect"_qs), Named::Nothing,
         u"書き損じ"_qs},
        {"unknown key in [DataBase]", changed(u"DataBase=1"_qs, u"DataBase=1\r\nHost=x"_qs),
         Named::Nothing, u"[DataBase] に書けるのは"_qs},
        {"two lines run together", changed(u"DataBase=1\r\n"_qs, u"DataBase=1"_qs), Named::Nothing,
         u"DataBase の値「1ConnectString=Provider"_qs},
        {"switch damaged", changed(u"DataBase=1"_qs, u"DataBase=l"_qs), Named::Nothing,
         u"DataBase の値「l」が不正です"_qs},
        {"switch with trailing text", changed(u"DataBase=1"_qs, u"DataBase=1abc"_qs),
         Named::Nothing, u"「1abc」"_qs},
        {"switch turned to 0", changed(u"DataBase=1"_qs, u"DataBase=0"_qs), Named::Nothing,
         u"DataBase=1 ではありません"_qs},
        {"switch line lost", changed(u"DataBase=1\r\n"_qs, QString()), Named::Nothing,
         u"DataBase=1 ではありません"_qs},
        {"switch twice", changed(u"DataBase=1"_qs, u"DataBase=1\r\nDataBase=0"_qs), Named::Nothing,
         u"一度だけ"_qs},
        {"NUL in the server value", changed(u"dbname=kvx"_qs, u"dbname=kvx"_qs + QChar(u'\0')),
         Named::Nothing, u"制御文字"_qs},
        {"setting libpq cannot read", changed(u"dbname=kvx"_qs, u"dbname kvx"_qs), Named::Nothing,
         u"ServerConnect を解釈できません"_qs},
        {"unknown setting", changed(u"host="_qs, u"hots="_qs), Named::Nothing,
         u"ServerConnect を解釈できません"_qs},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        LoadSystemSettings();
        expectNamed(c.named, c.reason);
    }

    // A directory with the INI's name makes the path exist but unreadable as a file; this too must
    // leave no database named.
    QFile::remove(ini());
    ASSERT_TRUE(QDir().mkpath(ini()));
    LoadSystemSettings();
    expectNamed(Named::Nothing, u"を読めません"_qs);
}

} // namespace
