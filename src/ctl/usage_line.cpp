#include "ctl/usage_line.h"

#include "install/package_data.h"

#include <QCoreApplication>
#include <cstdio>

namespace kvx::ctl {

const char* usageProgram() {
    return FindPackageData(QCoreApplication::applicationDirPath()).installed()
               ? "kvxctl"
               : "kvxctl --home DIR";
}

void printUsageLine(const char* rest) {
    std::fprintf(stderr, "usage: %s %s\n", usageProgram(), rest);
}

} // namespace kvx::ctl
