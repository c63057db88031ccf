#include "zulcom/database_copy.h"

#include "files/saved_file.h"
#include "zulcom/app_folder_access.h"
#include "zulcom/fault_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvx {

namespace {

// How long to wait for a writer of another program to finish its commit.
constexpr int kBusyWaitMs = 2000;
constexpr size_t kCopyChunk = size_t(8) << 20;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What failed, with the reason of the last failed system call.
QString systemError(const QString& what) {
    return what + u'（' + systemErrorWords(errno) + QStringLiteral("）。");
}

// SQLite's own words are English.
QString databaseErrorWords(sqlite3* db) {
    if (!db)
        return QStringLiteral("メモリが不足しています");
    switch (sqlite3_errcode(db)) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("開けません");
    case SQLITE_FULL:
        return QStringLiteral("ディスクの空きが不足しています");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("他のプログラムが使用中です");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("データベースが壊れています");
    case SQLITE_READONLY:
        return QStringLiteral("読み取り専用です");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("権限がありません");
    case SQLITE_IOERR:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    case SQLITE_NOMEM:
        return QStringLiteral("メモリが不足しています");
    default:
        return QStringLiteral("データベースのエラー %1").arg(sqlite3_extended_errcode(db));
    }
}

// Closes the descriptor when it goes; close() reports the last write errors, so the paths
// that keep the file check it themselves through release().
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    bool release() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

class Database {
public:
    ~Database() { sqlite3_close_v2(m_db); }
    bool open(const QString& path, int flags, QString& error) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            return fail(path, error);
        sqlite3_busy_timeout(m_db, kBusyWaitMs);
        return true;
    }
    bool exec(const char* sql, const QString& path, QString& error) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(path, error);
    }
    // The first column of the first row of a query, as text.
    bool value(const char* sql, QByteArray& result, const QString& path, QString& error) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return fail(path, error);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            result = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW || fail(path, error);
    }
    bool fail(const QString& path, QString& error) const {
        error = QStringLiteral("データベース（%1）を処理できません（%2）。")
                    .arg(native(path), databaseErrorWords(m_db));
        return false;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

bool syncFolderOf(const QString& path, QString& error) {
    const QString folder = QFileInfo(path).absolutePath();
    Descriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0) {
        error = systemError(
            QStringLiteral("フォルダ（%1）をディスクに書き込めません").arg(native(folder)));
        return false;
    }
    return true;
}

bool syncFile(const QString& path, QString& error) {
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0) {
        error = systemError(
            QStringLiteral("ファイル（%1）をディスクに書き込めません").arg(native(path)));
        return false;
    }
    return true;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies `size` bytes from the start of in to out: in the kernel where the file systems
// allow it, else through a buffer.
bool copyBytes(int in, int out, off_t size) {
    off_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Start writing this part to disk now, so the sync at the end has little left to wait for.
        ::sync_file_range(out, done, n, SYNC_FILE_RANGE_WRITE);
        done += n;
    }
    if (done == size)
        return true;
    if (::lseek(in, done, SEEK_SET) != done || ::lseek(out, done, SEEK_SET) != done)
        return false;
    std::vector<char> buffer(kCopyChunk);
    while (done < size) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeAll(out, buffer.data(), n))
            return false;
        done += n;
    }
    return true;
}

// The file's bytes into a new file at part, synced.
bool copyFileBytes(const QString& source, const QString& part, QString& error) {
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0) {
        error = systemError(QStringLiteral("ファイル（%1）を読み込めません").arg(native(source)));
        return false;
    }
    Descriptor out(::open(QFile::encodeName(part).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out.valid()) {
        error = systemError(QStringLiteral("ファイル（%1）を作成できません").arg(native(part)));
        return false;
    }
    if (!copyBytes(in.get(), out.get(), info.st_size) || ::fsync(out.get()) != 0 ||
        !out.release()) {
        error = systemError(QStringLiteral("ファイル（%1）に書き込めません").arg(native(part)));
        return false;
    }
    return true;
}

// A database in write-ahead-log mode keeps committed pages outside its main file: the
// backup interface reads them all.
bool backupPages(Database& source, const QString& part, QString& error) {
    QFile::remove(part);
    {
        Database target;
        if (!target.open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
            return false;
        sqlite3_backup* backup =
            sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!backup)
            return target.fail(part, error);
        sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK)
            return target.fail(part, error);
    }
    return syncFile(part, error);
}

// Opens source and starts the read that holds writers off while its bytes are copied.
bool beginCopyRead(Database& db, const QString& source, QString& error) {
    const char* begin = "BEGIN; SELECT count(*) FROM sqlite_master;";
    if (!db.open(source, SQLITE_OPEN_READONLY, error))
        return false;
    if (db.exec(begin, source, error))
        return true;
    if (sqlite3_extended_errcode(db.handle()) != SQLITE_READONLY_ROLLBACK)
        return false;
    // A writer killed in a transaction left its journal, which only a connection that may
    // write can roll back (as kvx does when it opens the file); then the read starts again.
    {
        Database writer;
        QByteArray tables;
        if (!writer.open(source, SQLITE_OPEN_READWRITE, error) ||
            !writer.value("SELECT count(*) FROM sqlite_master", tables, source, error))
            return false;
    }
    return db.open(source, SQLITE_OPEN_READONLY, error) && db.exec(begin, source, error);
}

bool passesQuickCheck(const QString& path, QString& error) {
    Database db;
    QByteArray result;
    if (!db.open(path, SQLITE_OPEN_READONLY, error) ||
        !db.value("PRAGMA quick_check", result, path, error))
        return false;
    if (result != "ok") {
        error = QStringLiteral("コピー（%1）が壊れています（%2）。")
                    .arg(native(path), QString::fromUtf8(result));
        return false;
    }
    return true;
}

// Gives the new file the permissions of the one it replaces, or of a new file of its folder
// (SQLite leaves a file it made without the group's write a shared folder needs).
void keepPermissions(const QString& replaced, const QString& replacement) {
    if (QFile::exists(replaced))
        QFile::setPermissions(replacement, QFile::permissions(replaced));
    else
        QFile::setPermissions(replacement, DataFilePermissions(QFileInfo(replaced).absolutePath()));
}

bool renameOver(const QString& from, const QString& to, QString& error) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        error = systemError(QStringLiteral("ファイル（%1）の名前を %2 に変えられません")
                                .arg(native(from), native(to)));
        return false;
    }
    return syncFolderOf(to, error);
}

// A journal left by a crashed writer is rolled back (or, when the file cannot be opened,
// removed) so that it can never be applied to the file that takes the database's place.
void settleJournal(const QString& database) {
    const QString sidecars[] = {database + QStringLiteral("-journal"),
                                database + QStringLiteral("-wal"),
                                database + QStringLiteral("-shm")};
    bool any = false;
    for (const QString& sidecar : sidecars)
        any = any || QFile::exists(sidecar);
    if (!any)
        return;
    {
        // Reading once rolls a hot journal back; the last connection to close checkpoints a
        // write-ahead log and removes it.
        Database db;
        QString ignored;
        QByteArray tables;
        if (db.open(database, SQLITE_OPEN_READWRITE, ignored))
            db.value("SELECT count(*) FROM sqlite_master", tables, database, ignored);
    }
    // What is still there belongs to no usable state of the file.
    for (const QString& sidecar : sidecars)
        QFile::remove(sidecar);
}

// Whether a process other than this one holds the file open (as far as /proc shows the
// processes of this user).
bool openedElsewhere(const QString& path) {
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || !pid.front().isDigit())
            continue;
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        for (const QString& fd :
             QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open {};
            if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &open) == 0 &&
                open.st_dev == file.st_dev && open.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

int killWhenFaultAsked(void*) {
    FaultPoint("compacting");
    return 0;
}

} // namespace

bool CopyDatabaseFile(const QString& source, const QString& target, QString& error,
                      CopyTarget kind) {
    const QString part = target + QStringLiteral(".part");
    bool copied = false;
    {
        Database db;
        QByteArray journalMode;
        // The read holds a shared lock until the end of the transaction: no writer can
        // commit while the bytes are read (a hot journal is rolled back first).
        if (!beginCopyRead(db, source, error) ||
            !db.value("PRAGMA journal_mode", journalMode, source, error))
            return false;
        copied = journalMode == "wal" ? backupPages(db, part, error)
                                      : copyFileBytes(source, part, error);
        QString ignored;
        db.exec("COMMIT", source, ignored);
    }
    if (copied && kind == CopyTarget::LiveDatabase) {
        copied = passesQuickCheck(part, error);
        if (copied)
            settleJournal(target);
    }
    if (copied) {
        keepPermissions(target, part);
        copied = renameOver(part, target, error);
    }
    if (!copied)
        QFile::remove(part);
    return copied;
}

bool CopyFileBytes(const QString& source, const QString& target, QString& error) {
    const QString part = target + QStringLiteral(".part");
    bool copied = copyFileBytes(source, part, error);
    if (copied) {
        keepPermissions(target, part);
        copied = renameOver(part, target, error);
    }
    if (!copied)
        QFile::remove(part);
    return copied;
}

void RemoveAbandonedFiles(const QString& folder, const QStringList& nameFilters) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(nameFilters, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (!openedElsewhere(path))
            QFile::remove(path);
    }
}

bool CompactDatabaseFile(const QString& database, const QString& compacted, QString& error) {
    if (QFile::exists(compacted) && !QFile::remove(compacted)) {
        error = QStringLiteral("前回のファイル（%1）を削除できません。").arg(native(compacted));
        return false;
    }
    Database db;
    QByteArray before, after, tables, compactedTables;
    if (!db.open(database, SQLITE_OPEN_READWRITE, error) ||
        !db.value("SELECT count(*) FROM sqlite_master", tables, database, error) ||
        !db.value("PRAGMA data_version", before, database, error))
        return false;

    sqlite3_progress_handler(db.handle(), 1000, killWhenFaultAsked, nullptr);
    sqlite3_stmt* vacuum = nullptr;
    const QByteArray into = QFile::encodeName(compacted);
    bool ok =
        sqlite3_prepare_v2(db.handle(), "VACUUM INTO ?1", -1, &vacuum, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(vacuum, 1, into.constData(), int(into.size()), SQLITE_STATIC) ==
            SQLITE_OK &&
        sqlite3_step(vacuum) == SQLITE_DONE;
    sqlite3_finalize(vacuum);
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    if (!ok)
        db.fail(database, error);

    // The compacted file must be complete on disk and readable before it may replace anything.
    if (ok) {
        Database check;
        ok = syncFile(compacted, error) && check.open(compacted, SQLITE_OPEN_READONLY, error) &&
             check.value("SELECT count(*) FROM sqlite_master", compactedTables, compacted, error);
        if (ok && compactedTables != tables) {
            error = QStringLiteral("整理（圧縮）したファイル（%1）に表が足りません。")
                        .arg(native(compacted));
            ok = false;
        }
    }
    // From here until the rename no other program may commit; one that did so during the
    // compaction would lose its change, so then the old file stays.
    ok = ok && db.exec("BEGIN IMMEDIATE", database, error) &&
         db.value("PRAGMA data_version", after, database, error);
    if (ok && after != before) {
        error =
            QStringLiteral("整理（圧縮）の間に他のプログラムがデータベース（%1）を変更しました。")
                .arg(native(database));
        ok = false;
    }
    // A program that merely keeps the file open would go on writing into the replaced file.
    if (ok && openedElsewhere(database)) {
        error = QStringLiteral("他のプログラムがデータベース（%1）を開いています。")
                    .arg(native(database));
        ok = false;
    }
    if (ok) {
        keepPermissions(database, compacted);
        FaultPoint("compacted");
        ok = renameOver(compacted, database, error);
    }
    QString ignored;
    db.exec("ROLLBACK", database, ignored);
    if (!ok)
        QFile::remove(compacted);
    return ok;
}

} // namespace kvx
