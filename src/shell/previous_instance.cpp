#include "previous_instance.h"

#include "zulcom/app_folder.h"
#include "zulcom/app_folder_lock.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <memory>

namespace kvx {

namespace {

constexpr int kRequestTimeoutMs = 2000;

// Both starts must arrive at the same name for the same folder, however it was spelt.
QString serverName(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? folder : canonical).toUtf8();
    return QStringLiteral("kvx-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

void bringToFront(QWidget& form) {
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow();
    // The clerk was working in the modal window on top; that is the one to see.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &form) {
        modal->raise();
        modal->activateWindow();
    }
}

// Lives as a child of the main window: holds the lock and answers later starts.
class InstanceGuard : public QObject {
public:
    InstanceGuard(QWidget& form, std::unique_ptr<HeldFolderLock> lock, const QString& name)
        : QObject(&form), m_lock(std::move(lock)), m_server(this) {
        // We hold the lock, so a socket of that name is left over from a crashed run.
        QLocalServer::removeServer(name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&m_server, &QLocalServer::newConnection, this, [this, &form] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                socket->deleteLater();
                bringToFront(form);
            }
        });
        m_server.listen(name);
    }

private:
    std::unique_ptr<HeldFolderLock> m_lock;
    QLocalServer m_server;
};

void askRunningCopyToShow(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(kRequestTimeoutMs))
        socket.disconnectFromServer();
}

} // namespace

bool ActivatePrevInstance(QWidget& mainForm) {
    const QString folder = appFolder();
    AppFolderLock folderLock = LockAppFolder(folder);
    switch (folderLock.state) {
    case AppFolderLock::State::Acquired:
        new InstanceGuard(mainForm, std::move(folderLock.lock), serverName(folder));
        return true;
    case AppFolderLock::State::Unavailable:
        // A folder where no lock can be made at all (read-only) does not stop the start.
        return true;
    case AppFolderLock::State::HeldElsewhere:
        break;
    }
    askRunningCopyToShow(serverName(folder));
    return false;
}

} // namespace kvx
