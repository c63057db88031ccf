#include "fuzz_database.h"

#include "data/database_file.h"
#include "data/master_seed.h"
#include "data/schema.h"
#include "messages/message_box.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace kvx::fuzz {

namespace {

[[noreturn]] void giveUp(const char* what) {
    std::fprintf(stderr, "fuzz set-up failed: %s\n", what);
    std::abort();
}

const QTemporaryDir& folder() {
    static QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        giveUp("no temporary folder");
    return dir;
}

int refuseOtherFiles(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

QString makeDatabase(const QString& path) {
    QString error;
    if (!CreateEmptyDatabaseFile(path, error))
        giveUp("cannot create the database file");
    std::unique_ptr<ADODB001> db = openSession(path, 0);
    if (!CreateSchema(*db) || !SeedStartingMasters(*db))
        giveUp("cannot fill the database");
    db->GF_ADOCLOSE();
    return path;
}

// The pristine database held in memory, the source of every restore.
sqlite3* pristineInMemory() {
    static sqlite3* copy = [] {
        sqlite3* memory = nullptr;
        sqlite3* file = nullptr;
        const QByteArray path = pristineDatabase().toUtf8();
        if (sqlite3_open(":memory:", &memory) != SQLITE_OK ||
            sqlite3_open_v2(path.constData(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            giveUp("cannot open the pristine database");
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main");
        if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
            giveUp("cannot copy the pristine database");
        sqlite3_backup_finish(backup);
        sqlite3_close(file);
        return memory;
    }();
    return copy;
}

} // namespace

const QString& pristineDatabase() {
    static const QString path = makeDatabase(folder().filePath(QStringLiteral("pristine.mde")));
    return path;
}

std::unique_ptr<ADODB001> openSession(const QString& file, int timeoutSeconds) {
    folder();
    silenceMessages();
    auto db = std::make_unique<ADODB001>();
    db->PL_CONSTRXX(ConnectStringForFile(file));
    db->PL_TIMEOUTX(timeoutSeconds);
    if (!db->GF_ADOOPENX())
        giveUp("cannot open the database");
    sqlite3* handle = db->connection()->handle();
    sqlite3_set_authorizer(handle, refuseOtherFiles, nullptr);
    sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 1 << 20);
    // The copy is thrown away: waiting for the disk buys nothing.
    sqlite3_exec(handle, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return db;
}

void restorePristine(ADODB001& db) {
    sqlite3* handle = db.connection()->handle();
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    db.PL_TRANXXXX(0);
    sqlite3_backup* backup = sqlite3_backup_init(handle, "main", pristineInMemory(), "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        giveUp("cannot restore the database");
    sqlite3_backup_finish(backup);
}

void silenceMessages() {
    // The first button, as the default handler answers.
    setMessageHandler([](const MessageRequest& request) {
        const bool yesNo =
            request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel;
        return yesNo ? MsgResult::Yes : MsgResult::Ok;
    });
}

} // namespace kvx::fuzz
