#include "restore_window.h"

#include "forms/form_layout.h"
#include "messages/message_box.h"
#include "zulcom/app_folder.h"
#include "zulcom/database_backup.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_open.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

constexpr int kRestoreKey = 0;
constexpr qsizetype kCopyNameLength = 19;

QListWidget* namedList(const QString& name, QWidget* parent, bool visible) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setVisible(visible);
    return list;
}

// "kvx240531183015.mde" → "24年05月31日 18:30:15"; what a longer name adds after the time
// follows it ("kvx240531183015-復元前.mde" → "24年05月31日 18:30:15 復元前").
QString copyTime(const QString& name) {
    QString time = name.mid(3, 2) + u'年' + name.mid(5, 2) + u'月' + name.mid(7, 2) +
                   QStringLiteral("日 ") + name.mid(9, 2) + u':' + name.mid(11, 2) + u':' +
                   name.mid(13, 2);
    QString rest = name.mid(15);
    if (rest.endsWith(QStringLiteral(".mde"), Qt::CaseInsensitive))
        rest.chop(4);
    while (rest.startsWith(u'-') || rest.startsWith(u'_'))
        rest.remove(0, 1);
    return rest.isEmpty() ? time : time + u' ' + rest;
}

// The live database file: the connection string's data source, or the whole string when
// it has no "=".
QString liveDatabaseFile() {
    const QString& connect = SystemSettings.ConnectString;
    return connect.contains(u'=') ? jetdb::Connection::dataSourceOf(connect) : connect.trimmed();
}

} // namespace

RestoreWindow::RestoreWindow(bool ownsDatabase, QWidget* parent)
    : FunctionKeyForm(parent), m_ownsDatabase(ownsDatabase) {
    setObjectName(QStringLiteral("FR_DATAMNTX"));
    setWindowTitle(QStringLiteral("データ復元"));

    auto* label1 = new QLabel(QStringLiteral("バックアップデータ一覧"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    LS_DATALIST = namedList(QStringLiteral("LS_DATALIST"), this, true);
    LS_DATALST2 = namedList(QStringLiteral("LS_DATALST2"), this, false);
    LS_DATALST3 = namedList(QStringLiteral("LS_DATALST3"), this, false);
    LS_DATALST3->setSortingEnabled(true);
    FL_DATALIST = namedList(QStringLiteral("FL_DATALIST"), this, false);

    setFunctionCaptions(
        {{kRestoreKey, QStringLiteral("復旧(F1)")}, {kCloseKey, QStringLiteral("終了(F12)")}});
    connect(functionButton(kRestoreKey), &QPushButton::clicked, this, &RestoreWindow::restore);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(LS_DATALIST, 1);
    layout->addWidget(functionKeyBar());

    resize(720, 520);
    CenterForm(*this);
    fillLists();
    setWindowState(windowState() | Qt::WindowMaximized);
}

RestoreWindow::~RestoreWindow() {
    reopenSession();
}

void RestoreWindow::done(int result) {
    if (result != Restored)
        reopenSession();
    m_finished = true;
    FunctionKeyForm::done(result);
}

bool RestoreWindow::eventFilter(QObject* watched, QEvent* event) {
    // Putting a copy back is too weighty for a key: only the button does it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        return true;
    return FunctionKeyForm::eventFilter(watched, event);
}

void RestoreWindow::fillLists() {
    // The live file must be closed before anything may replace it; an unopened session
    // stands in so that nothing meets a missing one.
    m_sessionWasOpen = G_DB && G_DB->connection();
    G_DB = std::make_unique<ADODB001>();

    const QDir folder(BackupFolder(SystemSettings.BACKUP_PATH, appFolder()));
    FL_DATALIST->clear();
    FL_DATALIST->addItems(folder.entryList({QStringLiteral("*.mde")}, QDir::Files, QDir::Name));
    LS_DATALIST->clear();
    LS_DATALST2->clear();
    for (int i = 0; i < FL_DATALIST->count(); ++i) {
        const QString name = FL_DATALIST->item(i)->text();
        if (name.size() >= kCopyNameLength)
            LS_DATALST3->addItem(name);
    }
    for (int i = LS_DATALST3->count() - 1; i >= 0; --i) {
        const QString name = LS_DATALST3->item(i)->text();
        LS_DATALST2->addItem(name);
        LS_DATALIST->addItem(copyTime(name));
    }
}

void RestoreWindow::restore() {
    // Which database is the inn's is unknown: a copy put back may be the wrong one.
    if (!SystemSettings.DatabaseProblem.isEmpty()) {
        showMessage(SystemSettings.DatabaseProblem, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Several terminals share a server's data: a file copy must never stand in for it.
    if (DatabaseIsServer()) {
        showMessage(QStringLiteral("データはデータベースサーバーにあります。\r\n"
                                   "サーバーのデータは kvxctl restore で復元してください。"),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const QList<QListWidgetItem*> selected = LS_DATALIST->selectedItems();
    if (selected.isEmpty()) {
        showMessage(QStringLiteral("復元元データを選択してください。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    if (!mayReplaceDatabase()) {
        showMessage(QStringLiteral("他の端末またはプログラムでシステムが起動中のため、"
                                   "データを復元できません。"),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const QString source = BackupFolder(SystemSettings.BACKUP_PATH, appFolder()) +
                           LS_DATALST2->item(LS_DATALIST->row(selected.first()))->text();
    QString error;
    QString kept;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool restored =
        RestoreDatabaseFile(source, liveDatabaseFile(),
                            BackupFolder(SystemSettings.BACKUP_PATH, appFolder()), kept, error);
    QApplication::restoreOverrideCursor();
    if (!restored) {
        showMessage(
            QStringLiteral("データの復元に失敗しました。現在のデータはそのまま残っています。"
                           "\r\n") +
                error,
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    showMessage(QStringLiteral("データの復元が終了しました。本システムを起動しなおしてください。"));
    done(Restored);
}

bool RestoreWindow::mayReplaceDatabase() {
    if (m_ownsDatabase || m_folderLock.lock)
        return true;
    // Held until the program ends: the other copy may not start on a half-restored file.
    m_folderLock = LockAppFolder(appFolder());
    return m_folderLock.state != AppFolderLock::State::HeldElsewhere;
}

void RestoreWindow::reopenSession() {
    if (m_finished)
        return;
    m_finished = true;
    G_DB = std::make_unique<ADODB001>();
    if (!m_sessionWasOpen)
        return;
    OpenSessionDatabase(DatabaseIsServer() ? SessionConnectString() : SystemSettings.ConnectString);
}

} // namespace kvx
