#include "zulcom/fault_point.h"

#include <QByteArray>
#include <QtGlobal>
#include <csignal>

namespace kvx {

void FaultPoint(const char* step) {
    static const QByteArray wanted = qgetenv("KVX_FAULT_AT");
    if (!wanted.isEmpty() && wanted == step)
        std::raise(SIGKILL);
}

} // namespace kvx
