#include "zulcom/fault_point.h"

#include <QByteArray>
#include <QThread>
#include <QtGlobal>
#include <csignal>

namespace kvx {

void FaultPoint(const char* step) {
    static const QByteArray killAt = qgetenv("KVX_FAULT_AT");
    static const QByteArray pauseAt = qgetenv("KVX_PAUSE_AT");
    if (!killAt.isEmpty() && killAt == step)
        std::raise(SIGKILL);
    if (!pauseAt.isEmpty() && pauseAt == step) {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("KVX_PAUSE_MS", &ok);
        QThread::msleep(ok ? ms : 2000);
    }
}

} // namespace kvx
