// The settings read from MIRALDOS.INI in the application folder, and the two INI calls
// every window uses.
#pragma once

#include <QString>

namespace kvx {

// One field per key of MIRALDOS.INI, named as the key. Folder fields end with "/" once
// loaded (unless empty or blank).
struct SystemSettingsRecord {
    QString BACKUP_PATH;
    // How many daily and monthly backup copies stay (0 keeps all; see backup_rotation.h).
    qint32 BACKUP_DAYS = 14;
    qint32 BACKUP_MONTHS = 12;
    QString EXE_PATH;
    QString ICON_PATH;
    QString REPORT_PATH;
    QString TEMP_PATH;
    QString NINSYO;
    QString IMAGE_PATH;
    QString MESSAGE_PATH;
    qint32 FORM_INF = 0;
    QString FORM_INF_PATH;
    qint32 PG_KIDOU_FLG = 0;
    QString KaikeiLinkPath;
    QString KaikeiNyukinStBi;
    QString KaikeiNyukinEdBi;
    qint32 DataBase = 0;
    QString ConnectString;
    // [DataBase] ServerConnect: libpq's connection string of the server used when DataBase
    // is not 0 (ConnectString is rewritten to the file at every start).
    QString ServerConnect;
    QString UserId;
    QString Password;
    // [Printer] <executable name> = device,driver,port
    QString PrinterDevice;
    QString PrinterDriver;
    QString PrinterPort;
    qint32 KakoTukiFlg = 0;
    // Not a key: why the INI does not clearly say which database to use (it cannot be read,
    // or its server settings are damaged), in words for the user; empty when it does. The
    // session then connects nowhere rather than to the wrong database.
    QString DatabaseProblem;
};

// appFolder() + "MIRALDOS.INI".
QString iniFilePath();

// The value (at most 511 characters, cut at a NUL), or defaultValue when missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue = {});
// False when the file could not be written, with the reason in `error` when given; the file
// then stays as it was.
bool WriteIniValue(const QString& section, const QString& key, const QString& value,
                   QString* error = nullptr);

// Resets SystemSettings and reads every key into it (an unreadable file reads as empty;
// DatabaseProblem then says so, and NINSYO is "1": a file nobody can read waives no login).
void LoadSystemSettings();

} // namespace kvx
