// The close's small window "終了処理中" while the database is copied, compacted and copied
// again (a large database takes seconds), and the message that tells a failed copy before the
// program ends, with where the data is.
#pragma once

#include "zulcom/database_backup.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kvx {

class CloseBackupWindow {
public:
    explicit CloseBackupWindow(QWidget* parent);
    ~CloseBackupWindow();

    // For RunCloseBackup; valid while this window lives.
    CloseBackupProgress progress();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// What the clerk is told when the close's copy failed: the reason, that the data itself is
// safe in `database`, and the folder the copies were to go to.
QString CloseBackupFailureMessage(const QString& reason, const QString& database,
                                  const QString& backupFolder);

} // namespace kvx
