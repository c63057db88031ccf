// FR_DATAMNTX データ復元 — lists the database copies in the backup folder, newest first, and
// puts the chosen one in place of the live database (F1 button; the key F1 does nothing).
// Opening it releases the database session; closing it without a restore opens the session
// again. After a restore the window closes with the result Restored and the program must end
// at once, without the close sequence.
#pragma once

#include "forms/function_key_form.h"
#include "zulcom/app_folder_lock.h"

class QListWidget;

namespace kvx {

class RestoreWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int Restored = 2;

    // ownsDatabase: this program holds the application folder's lock; otherwise the
    // restore first takes it, and refuses while another program holds it.
    explicit RestoreWindow(bool ownsDatabase, QWidget* parent = nullptr);
    ~RestoreWindow() override;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void restore();
    bool mayReplaceDatabase();
    // Opens the session again when the window closes without a restore.
    void reopenSession();

    QListWidget* LS_DATALIST;
    QListWidget* LS_DATALST2;
    QListWidget* LS_DATALST3;
    QListWidget* FL_DATALIST;
    bool m_ownsDatabase;
    bool m_sessionWasOpen = false;
    bool m_finished = false;
    AppFolderLock m_folderLock;
};

} // namespace kvx
