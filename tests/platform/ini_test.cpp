/*
 * Tests for the private-profile INI functions, each run against a file in its own temporary
 * folder. The fixture writes raw bytes or UTF-8 text to that file, reads the bytes back, and reads
 * single keys with a marker default. The tests pin down what a read returns: key matching,
 * trimming, quotes, the length cut and the encodings accepted or refused. They also pin down what
 * a write leaves behind, down to the byte, and which writes must fail while the file stays exactly
 * as it was.
 */
#include "ini/private_profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kvx;

namespace {

// Every test gets a new temporary folder, so no test sees a file left by another.
class IniFileTest : public ::testing::Test {
protected:
    // Only a name inside the temporary folder; the file itself exists only after a test writes it.
    QString path() const { return m_dir.filePath(QStringLiteral("MIRALDOS.INI")); }

    // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test, so a
    // test goes on after a failed write.
    void writeBytes(const QByteArray& bytes) const {
        QFile file(path());
        // WriteOnly truncates, so each call replaces the whole previous content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeText(const QString& text) const { writeBytes(text.toUtf8()); }

    QByteArray readBytes() const {
        QFile file(path());
        // A missing file and an empty file both give an empty array here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The marker default lets a key that is absent be told apart from a key whose value is empty,
    // as with EMPTY below.
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QStringLiteral("<default>")) const {
        return readProfileString(path(), section, key, defaultValue);
    }

private:
    // The folder and everything in it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

struct ReadCase {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

// One file with the oddities real INI files have; each row reads one key of it.
TEST_F(IniFileTest, ReadsKeysAsThePrivateProfileFunctionsDo) {
    // Several lines end in a space before CRLF on purpose; the expected values show that those
    // spaces are trimmed.
    const QString text = QStringLiteral("orphan=before any section\r\n"
                                        "[SYSTEM]\r\n"
                                        "; comment=not a key\r\n"
                                        "BACKUP_PATH = /srv/バックアップ/ \r\n"
                                        "NINSYO=1 \r\n"
                                        "backup_path=second copy loses\r\n"
                                        "QUOTED=\"  spaced  \"\r\n"
                                        "SINGLE='x'\r\n"
                                        "HALFQUOTE=\"open\r\n"
                                        "FULLWIDTH=　値　\r\n"
                                        "NOEQUALS\r\n"
                                        "EMPTY=\r\n"
                                        "WITHNUL=ab") +
                         QChar(u'\0') +
                         QStringLiteral("cd\r\n"
                                        "  [ DataBase ]  \r\n"
                                        "DataBase=2\r\n"
                                        "[system]\r\n"
                                        "TEMP_PATH=second section is not read\r\n");
    // A UTF-8 BOM comes first, so the orphan line must still read as a line outside any section
    // rather than as BOM bytes glued to a key.
    writeBytes(QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());

    // Expected from these rows: section and key match without regard to case, the first of two
    // equal keys wins, only matching ASCII quotes are stripped, full-width spaces are kept, a NUL
    // ends the value, a header is trimmed inside and outside its brackets, and only the first
    // matching section is searched.
    const ReadCase cases[] = {
        {u"SYSTEM", u"BACKUP_PATH", u"/srv/バックアップ/"},
        {u"system", u"Backup_Path", u"/srv/バックアップ/"},
        {u"SYSTEM", u"NINSYO", u"1"},
        {u"SYSTEM", u"QUOTED", u"  spaced  "},
        {u"SYSTEM", u"SINGLE", u"x"},
        {u"SYSTEM", u"HALFQUOTE", u"\"open"},
        {u"SYSTEM", u"FULLWIDTH", u"　値　"},
        {u"SYSTEM", u"EMPTY", u""},
        {u"SYSTEM", u"WITHNUL", u"ab"},
        {u"SYSTEM", u"; comment", u"<default>"},
        {u"SYSTEM", u"NOEQUALS", u"<default>"},
        {u"SYSTEM", u"orphan", u"<default>"},
        {u"SYSTEM", u"TEMP_PATH", u"<default>"},
        {u"SYSTEM", u"MISSING", u"<default>"},
        {u"DATABASE", u"database", u"2"},
        {u"NoSuchSection", u"DataBase", u"<default>"},
    };
    // SCOPED_TRACE names the failing row, since every row shares one EXPECT_EQ.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.section).toStdString() + " / " +
                     QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(read(QString::fromUtf16(c.section), QString::fromUtf16(c.key)),
                  QString::fromUtf16(c.expected));
    }
}

TEST_F(IniFileTest, MissingFileGivesTheDefault) {
    // Reading a file that does not exist must not create it either, which the next line checks.
    EXPECT_EQ(read(QStringLiteral("SYSTEM"), QStringLiteral("NINSYO")), u"<default>");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, ValueIsCutAfter511Characters) {
    // 600 characters are cut to the first 511 UTF-16 units.
    const QString longValue = QString(600, u'あ');
    writeText(QStringLiteral("[S]\nK=") + longValue + u'\n');
    EXPECT_EQ(read(QStringLiteral("S"), QStringLiteral("K")), longValue.left(511));

    // A character outside the BMP is never split in half at the cut.
    const QString emoji = QStringLiteral("😀");
    // 510 x's plus an emoji of two UTF-16 units make 512 units; a cut at 511 would leave half a
    // surrogate pair, so the emoji is dropped entirely and 510 units remain.
    writeText(QStringLiteral("[S]\nK=") + QString(510, u'x') + emoji + u'\n');
    EXPECT_EQ(read(QStringLiteral("S"), QStringLiteral("K")), QString(510, u'x'));
}

TEST_F(IniFileTest, FileThatIsNotUtf8IsReadAsCp932) {
    // The CP932 bytes of this text do not decode as UTF-8, so the read has to fall back to CP932
    // to return the original characters.
    QStringEncoder cp932("CP932");
    writeBytes(cp932(QStringLiteral("[SYSTEM]\r\nBACKUP_PATH=D:/旅館/バックアップ～\r\n")));
    EXPECT_EQ(read(QStringLiteral("SYSTEM"), QStringLiteral("BACKUP_PATH")),
              u"D:/旅館/バックアップ～");
}

TEST_F(IniFileTest, WriteChangesOnlyTheKeyAndKeepsEverythingElse) {
    writeBytes(QByteArrayLiteral("\xEF\xBB\xBF") + QStringLiteral("; 設定ファイル\r\n"
                                                                  "[SYSTEM]\r\n"
                                                                  "Backup_Path = old\r\n"
                                                                  "; keep me\r\n"
                                                                  "NINSYO=0\r\n"
                                                                  "\r\n"
                                                                  "[DataBase]\r\n"
                                                                  "DataBase=0\r\n")
                                                       .toUtf8());

    // The lowercase section and uppercase key still hit [SYSTEM] and Backup_Path; the expected
    // bytes keep the key's spelling and drop the spaces around the equals sign.
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("system"), QStringLiteral("BACKUP_PATH"),
                                   QStringLiteral("/srv/新しい/")));
    // A new key lands after the section's last key line, before the blank line that separates it
    // from the next section.
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("SYSTEM"), QStringLiteral("FORM_INF"),
                                   QStringLiteral("1")));
    // A section not in the file is appended at its end with the key under it.
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("User"), QStringLiteral("UserId"),
                                   QStringLiteral("admin")));

    // BOM, comments, the blank line and CRLF line ends all survive the three writes, and new lines
    // get CRLF as well.
    EXPECT_EQ(readBytes(),
              QByteArrayLiteral("\xEF\xBB\xBF") + QStringLiteral("; 設定ファイル\r\n"
                                                                 "[SYSTEM]\r\n"
                                                                 "Backup_Path=/srv/新しい/\r\n"
                                                                 "; keep me\r\n"
                                                                 "NINSYO=0\r\n"
                                                                 "FORM_INF=1\r\n"
                                                                 "\r\n"
                                                                 "[DataBase]\r\n"
                                                                 "DataBase=0\r\n"
                                                                 "[User]\r\n"
                                                                 "UserId=admin\r\n")
                                                      .toUtf8());
    EXPECT_EQ(read(QStringLiteral("SYSTEM"), QStringLiteral("BACKUP_PATH")), u"/srv/新しい/");
}

TEST_F(IniFileTest, WriteCreatesAMissingFile) {
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("DataBase"),
                                   QStringLiteral("ConnectString"), QStringLiteral("a=b;c")));
    // A file created from nothing has no BOM and uses LF line ends.
    EXPECT_EQ(readBytes(), QByteArrayLiteral("[DataBase]\nConnectString=a=b;c\n"));
    EXPECT_EQ(read(QStringLiteral("DataBase"), QStringLiteral("ConnectString")), u"a=b;c");
}

TEST_F(IniFileTest, WriteAfterALastLineWithoutLineEnd) {
    // The last line has no line end.
    writeText(QStringLiteral("[SYSTEM]\nNINSYO=0"));
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("SYSTEM"), QStringLiteral("FORM_INF"),
                                   QStringLiteral("0")));
    // The missing line end is added before the new key, so the key does not run onto NINSYO's
    // value.
    EXPECT_EQ(readBytes(), QByteArrayLiteral("[SYSTEM]\nNINSYO=0\nFORM_INF=0\n"));
}

TEST_F(IniFileTest, Cp932FileIsRewrittenAsUtf8WithItsText) {
    QStringEncoder cp932("CP932");
    writeBytes(cp932(QStringLiteral("; 旅館の設定\r\n[SYSTEM]\r\nNINSYO=0\r\n")));
    ASSERT_TRUE(writeProfileString(path(), QStringLiteral("SYSTEM"), QStringLiteral("NINSYO"),
                                   QStringLiteral("1")));
    // The expected bytes carry no BOM: after a write the CP932 text is stored as plain UTF-8.
    EXPECT_EQ(readBytes(), QStringLiteral("; 旅館の設定\r\n[SYSTEM]\r\nNINSYO=1\r\n").toUtf8());
}

// Text that would break the file's line structure is refused and the file stays as it was.
TEST_F(IniFileTest, WriteRefusesTextThatCannotBeOneLine) {
    const QByteArray before = QByteArrayLiteral("[SYSTEM]\nNINSYO=0\n");
    writeBytes(before);
    const QString s = QStringLiteral("SYSTEM");
    const QString k = QStringLiteral("NINSYO");
    const QString v = QStringLiteral("0");
    // Each row holds one bad field, with valid values in the other two: a line break, CR or NUL in
    // a value, a bracket or line break in a section name, an equals sign in a key, a key starting
    // like a comment or header, or a key of spaces only.
    const struct {
        QString section, key, value;
    } refused[] = {
        {s, k, QStringLiteral("1\n[DataBase]")},
        {s, k, QStringLiteral("1\r")},
        {s, k, QStringLiteral("a") + QChar(u'\0')},
        {QStringLiteral("SYS]TEM"), k, v},
        {QStringLiteral("SYS\nTEM"), k, v},
        {s, QStringLiteral("A=B"), v},
        {s, QStringLiteral(";K"), v},
        {s, QStringLiteral("[K"), v},
        {s, QStringLiteral("  "), v},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.section.toStdString() + " / " + r.key.toStdString());
        EXPECT_FALSE(writeProfileString(path(), r.section, r.key, r.value));
        EXPECT_EQ(readBytes(), before);
    }
}

// Bytes that are no INI text are never guessed at: a read gives the defaults and says why, a
// write refuses and leaves them as they are.
TEST_F(IniFileTest, BytesThatAreNoTextAreRefusedNotGuessed) {
    const QString text = QStringLiteral("[DataBase]\r\nDataBase=1\r\n");
    // Encodes the same two-line text in the given encoding, with or without a BOM, so only the
    // byte form differs between cases.
    const auto encoded = [&](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                             : QStringConverter::Flag::Default);
        return QByteArray(encoder(text));
    };
    // UTF-32 LE is expected to be reported as Utf16 as well; only bytes that fail both UTF-8 and
    // CP932 are Undecodable.
    const struct {
        const char* name;
        QByteArray bytes;
        ProfileTextError error;
    } cases[] = {
        {"UTF-16 LE", encoded(QStringConverter::Utf16LE, true), ProfileTextError::Utf16},
        {"UTF-16 BE", encoded(QStringConverter::Utf16BE, true), ProfileTextError::Utf16},
        {"UTF-16 LE without BOM", encoded(QStringConverter::Utf16LE, false),
         ProfileTextError::Utf16},
        {"UTF-16 BE without BOM", encoded(QStringConverter::Utf16BE, false),
         ProfileTextError::Utf16},
        {"UTF-32 LE", encoded(QStringConverter::Utf32LE, true), ProfileTextError::Utf16},
        {"neither UTF-8 nor CP932", QByteArrayLiteral("[DataBase]\r\nDataBase=1\xFF\x80\r\n"),
         ProfileTextError::Undecodable},
        {"CP932 lead byte without its second byte", QByteArrayLiteral("[DataBase]\r\nK=\x81"),
         ProfileTextError::Undecodable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.bytes);
        // readProfileFile exposes the file's state and the decoding error that the plain read
        // hides behind the default.
        const ProfileFile file = readProfileFile(path());
        EXPECT_EQ(file.state, ProfileFile::State::NotText);
        EXPECT_EQ(file.document.textError(), c.error);
        EXPECT_EQ(read(QStringLiteral("DataBase"), QStringLiteral("DataBase")), u"<default>");
        EXPECT_FALSE(writeProfileString(path(), QStringLiteral("SYSTEM"),
                                        QStringLiteral("EXE_PATH"), QStringLiteral("/opt/kvx/")));
        // The refused write must leave the exact original bytes.
        EXPECT_EQ(readBytes(), c.bytes);
    }
}

// A file of one NUL byte reads as text, but written with a key it would start like UTF-16 and
// every value of it would be lost at the next read: the write is refused.
TEST_F(IniFileTest, WriteRefusesWhatWouldNotReadBack) {
    // One NUL byte decodes as text, so only a check of what the write would produce can refuse it.
    const QByteArray nul(1, '\0');
    writeBytes(nul);
    EXPECT_FALSE(writeProfileString(path(), QStringLiteral("DataBase"),
                                    QStringLiteral("ConnectString"), QStringLiteral("x")));
    EXPECT_EQ(readBytes(), nul);
}

// A folder in the file's place, or a link to nowhere, exists but cannot be read: unlike a
// missing file it is no empty INI, and nothing is written in its place.
TEST_F(IniFileTest, FileThatCannotBeReadIsNoEmptyFile) {
    // mkpath puts a folder where the INI file would be.
    ASSERT_TRUE(QDir().mkpath(path()));
    ProfileFile file = readProfileFile(path());
    EXPECT_EQ(file.state, ProfileFile::State::Unreadable);
    EXPECT_FALSE(file.readError.isEmpty());
    EXPECT_FALSE(
        writeProfileString(path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo(path()).isDir());

    ASSERT_TRUE(QDir(path()).removeRecursively());
    // A symbolic link whose target does not exist: QFile::exists would report false, yet the state
    // must be Unreadable, not Missing.
    ASSERT_TRUE(QFile::link(path() + QStringLiteral(".gone"), path()));
    EXPECT_EQ(readProfileFile(path()).state, ProfileFile::State::Unreadable);
    EXPECT_FALSE(
        writeProfileString(path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    // The refused write must not create the link's target through the link.
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".gone")));

    // A path with nothing at it is Missing, the one state a write may create a file for.
    EXPECT_EQ(readProfileFile(path() + QStringLiteral(".none")).state, ProfileFile::State::Missing);
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
    // The parent folder does not exist and must not be created by the write.
    const QString missing = path() + QStringLiteral(".d/MIRALDOS.INI");
    EXPECT_FALSE(
        writeProfileString(missing, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace

namespace {

// Returns the file's inode number, or 0 when stat fails; an unchanged inode is the test's sign
// that the file was not replaced.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A start writes the same three keys every time: when none changes the file is not touched
// (its inode stays, a CP932 file stays CP932); when one does, all go in one write.
TEST_F(IniFileTest, WritingTheValuesTheFileHasLeavesItUntouched) {
    QStringEncoder cp932("CP932");
    const QByteArray bytes = cp932(QStringLiteral("; 旅館\r\n[SYSTEM]\r\nEXE_PATH=/a/\r\n"
                                                  "NINSYO=1\r\n[DataBase]\r\nConnectString=x\r\n"));
    writeBytes(bytes);
    const ino_t inode = inodeOf(path());
    QString error;
    // Both triples already hold the file's values, the first only up to case, so nothing may be
    // written: the bytes and the inode stay the same.
    ASSERT_TRUE(writeProfileStrings(
        path(),
        {{u"system"_qs, u"exe_path"_qs, u"/a/"_qs}, {u"DataBase"_qs, u"ConnectString"_qs, u"x"_qs}},
        error));
    EXPECT_EQ(readBytes(), bytes);
    EXPECT_EQ(inodeOf(path()), inode) << "rewritten";

    // Both values now differ, so the file is written once with the two changes.
    ASSERT_TRUE(writeProfileStrings(
        path(),
        {{u"SYSTEM"_qs, u"EXE_PATH"_qs, u"/b/"_qs}, {u"DataBase"_qs, u"ConnectString"_qs, u"y"_qs}},
        error));
    // Comparing with UTF-8 literal bytes shows that the CP932 file comes back as UTF-8 once it is
    // written, as in the CP932 rewrite test above.
    EXPECT_EQ(readBytes(), QByteArrayLiteral("; 旅館\r\n[SYSTEM]\r\nEXE_PATH=/b/\r\nNINSYO=1\r\n"
                                             "[DataBase]\r\nConnectString=y\r\n"));
}

// A file that cannot be read in full is never written over: its other keys would be lost.
TEST_F(IniFileTest, AFileThatCannotBeReadInFullIsNotWrittenOver) {
    // Three ways a file exists but cannot be read in full: UTF-16 bytes, bytes that decode as
    // neither UTF-8 nor CP932, and a folder.
    const struct {
        const char* what;
        QByteArray bytes;
        bool folder; // the INI's name is a folder: unreadable
    } cases[] = {
        {"UTF-16", QByteArrayLiteral("\xFF\xFE[\0S\0Y\0S\0T\0E\0M\0]\0"), false},
        {"not text", QByteArrayLiteral("[SYSTEM]\nNINSYO=\x81\x20\xFF\n"), false},
        {"a folder", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears a file or a folder left by the previous case before the next one is set up.
        QFile::remove(path());
        QDir(path()).removeRecursively();
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path()));
        else
            writeBytes(c.bytes);
        QString error;
        // The optional error pointer receives the reason for the refusal.
        EXPECT_FALSE(writeProfileString(path(), u"SYSTEM"_qs, u"EXE_PATH"_qs, u"/a/"_qs, &error));
        // Each of the three cases must report the same refusal phrase, whatever made the file
        // unreadable.
        EXPECT_TRUE(error.contains(u"書き込みません"_qs)) << error.toStdString();
        if (!c.folder) {
            // A folder has no bytes to compare; its survival is shown by the write having failed.
            EXPECT_EQ(readBytes(), c.bytes);
        }
    }
}

} // namespace
