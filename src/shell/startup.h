// The start-up the main menu's load runs: the keys written at every start, then the
// session (database, previous instance, settings, window set-up, connection).
#pragma once

#include <QString>

class QWidget;

namespace kvx {

// Why the program must not start: the disk of the application folder is full, so nothing
// could be saved. The message for the user; empty when the start may go on.
QString StartupDiskProblem();

// Writes [SYSTEM] EXE_PATH and REPORT_PATH (the application folder) and [DataBase]
// ConnectString (its kvx.mde) in one write, and only when one of them changes; nothing
// else. False (the reason in `error` when given) when MIRALDOS.INI could not be written.
bool WriteStartupSettings(QString* error = nullptr);

enum class SessionStart {
    Ready,
    // The menu stays open with restore and exit only.
    NoDatabase,
    // Another copy works in this folder and was brought to the front; this one offers
    // restore and exit only, touches no database file and makes no copies when it closes.
    OtherInstanceRunning,
};

// Reads SystemSettings from MIRALDOS.INI, with the three keys the start writes taken as
// written (the application folder and its kvx.mde), whether or not the write succeeded.
void LoadSessionSettings();

// Creates G_DB, checks for a running copy, loads SystemSettings, centres and clears the
// window, connects (a failure is reported to the user) and, with FORM_INF 1, dumps the
// window's controls.
SessionStart InitMainSession(QWidget& mainForm);

} // namespace kvx
