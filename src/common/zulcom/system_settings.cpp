#include "zulcom/system_settings.h"

#include "ini/private_profile.h"
#include "zulcom/app_folder.h"
#include "zulcom/database_settings_check.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <limits>

namespace kvx {

namespace {

const QString kSystem = QStringLiteral("SYSTEM");

// The leading digits after blanks and a sign, as Val reads them: "1abc" is 1, "" is 0.
// A number beyond the 32-bit range counts as 0, as a missing key would.
qint32 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()
               ? 0
               : qint32(value);
}

// A folder value gets a closing "/" unless it is empty or only blanks.
// BACKUP_DAYS, BACKUP_MONTHS: blank keeps the default, a whole number from 0 up is taken,
// anything else keeps all (0): a setting nobody can read must never cost a backup copy.
qint32 retentionCount(const QString& value, qint32 defaultCount) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return defaultCount;
    bool ok = false;
    const int count = text.toInt(&ok);
    return ok && count >= 0 ? count : 0;
}

QString folderValue(const QString& value) {
    return value.trimmed().isEmpty() ? value : withTrailingSeparator(value);
}

} // namespace

QString iniFilePath() {
    return appFolder() + QStringLiteral("MIRALDOS.INI");
}

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue) {
    return readProfileString(iniFilePath(), section, key, defaultValue);
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value,
                   QString* error) {
    return writeProfileString(iniFilePath(), section, key, value, error);
}

void LoadSystemSettings() {
    SystemSettings = SystemSettingsRecord{};
    SystemSettingsRecord& s = SystemSettings;
    // One read of the file, so every key and the check below see the same text.
    const ProfileFile ini = readProfileFile(iniFilePath());
    const auto read = [&](const QString& section, const QString& key) {
        return profileValue(ini.document, section, key);
    };
    const auto readFolder = [&](const QString& section, const QString& key) {
        return folderValue(read(section, key));
    };
    const auto readInteger = [&](const QString& section, const QString& key) {
        return leadingInteger(read(section, key));
    };
    s.BACKUP_PATH = readFolder(kSystem, QStringLiteral("BACKUP_PATH"));
    s.BACKUP_DAYS = retentionCount(read(kSystem, QStringLiteral("BACKUP_DAYS")), s.BACKUP_DAYS);
    s.BACKUP_MONTHS =
        retentionCount(read(kSystem, QStringLiteral("BACKUP_MONTHS")), s.BACKUP_MONTHS);
    s.EXE_PATH = readFolder(kSystem, QStringLiteral("EXE_PATH"));
    s.ICON_PATH = readFolder(kSystem, QStringLiteral("ICON_PATH"));
    s.REPORT_PATH = readFolder(kSystem, QStringLiteral("REPORT_PATH"));
    s.TEMP_PATH = readFolder(kSystem, QStringLiteral("TEMP_PATH"));
    s.NINSYO =
        ini.state == ProfileFile::State::Unreadable || ini.state == ProfileFile::State::NotText
            ? QStringLiteral("1")
            : read(kSystem, QStringLiteral("NINSYO"));
    s.IMAGE_PATH = readFolder(kSystem, QStringLiteral("IMAGE_PATH"));
    s.MESSAGE_PATH = read(kSystem, QStringLiteral("MESSAGE_PATH"));
    s.FORM_INF = readInteger(kSystem, QStringLiteral("FORM_INF"));
    s.FORM_INF_PATH = readFolder(kSystem, QStringLiteral("FORM_INF_PATH"));
    s.PG_KIDOU_FLG = readInteger(kSystem, QStringLiteral("PG_KIDOU_FLG"));
    s.KaikeiLinkPath = readFolder(kSystem, QStringLiteral("KaikeiLinkPath"));
    s.KaikeiNyukinStBi = read(kSystem, QStringLiteral("KaikeiNyukinStBi"));
    s.KaikeiNyukinEdBi = read(kSystem, QStringLiteral("KaikeiNyukinEdBi"));

    const QString database = QStringLiteral("DataBase");
    s.DataBase = readInteger(database, QStringLiteral("DataBase"));
    s.ConnectString = read(database, QStringLiteral("ConnectString"));
    s.ServerConnect = read(database, QStringLiteral("ServerConnect"));

    const QString user = QStringLiteral("User");
    s.UserId = read(user, QStringLiteral("UserId"));
    s.Password = read(user, QStringLiteral("Password"));

    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QStringList printer = read(QStringLiteral("Printer"), exeName).split(u',');
    s.PrinterDevice = printer.value(0);
    s.PrinterDriver = printer.value(1);
    s.PrinterPort = printer.value(2);

    s.KakoTukiFlg = readInteger(QStringLiteral("ShohinJiseki"), QStringLiteral("KakoTukiFlg"));
    s.DatabaseProblem = DatabaseSettingsProblem(iniFilePath(), ini);
}

} // namespace kvx
