#include "ctl/text_output.h"

#include <cstdio>

namespace kvx::ctl {

void writeText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void tellError(const char* command, const QString& text) {
    std::fprintf(stderr, "kvxctl %s: %s\n", command, text.toUtf8().constData());
}

} // namespace kvx::ctl
