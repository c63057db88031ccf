// Copying, compacting and replacing database files so that neither another program working
// on the file nor a sudden end (a kill, a power cut) leaves a half-written file under a name
// that counts. New files are written under a temporary name in the target's folder, synced
// to disk and renamed into place. Nothing here shows a message: a failure returns false with
// the reason, and the target is then as it was.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

enum class CopyTarget {
    BackupCopy,
    // The copy replaces the live database: it is checked page by page (PRAGMA quick_check)
    // first, and the target's journal is settled just before the rename.
    LiveDatabase,
};

// A consistent copy of the database file source at target (replacing a file of that name):
// the bytes are read while a read transaction on source keeps writers from committing.
bool CopyDatabaseFile(const QString& source, const QString& target, QString& error,
                      CopyTarget kind = CopyTarget::BackupCopy);

// The bytes of any file (one that is no database included) at target, the same way.
bool CopyFileBytes(const QString& source, const QString& target, QString& error);

// Removes the files of folder matching nameFilters that no process has open: what a copy
// that was killed left behind.
void RemoveAbandonedFiles(const QString& folder, const QStringList& nameFilters);

// Writes a compacted copy of database into compacted (a stale file of that name is removed
// first) and puts it in place of database by one rename. Refused, leaving database as it
// was, when another program committed a change to it meanwhile or holds it open (it would
// go on writing into the replaced file). At every moment there is a usable file named
// database: the old one until the rename, the compacted one after it.
bool CompactDatabaseFile(const QString& database, const QString& compacted, QString& error);

} // namespace kvx
