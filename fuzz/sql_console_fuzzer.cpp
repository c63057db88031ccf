// The SQL console as kvxctl sql runs it: the input is the console's standard input, read
// line by line and run on a kvx database that is put back as it was before each input.
#include "ctl/sql_console.h"
#include "fuzz_database.h"
#include "zulcom/session_state.h"

#include <QFile>
#include <cstdlib>

namespace {

// A few lines reach every path of the reader; more only make slow inputs.
constexpr int kMaxLines = 8;

QByteArray firstLines(QByteArray input) {
    qsizetype end = -1;
    for (int i = 0; i < kMaxLines; ++i) {
        end = input.indexOf('\n', end + 1);
        if (end < 0)
            return input;
    }
    input.truncate(end + 1);
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvx;
    if (!G_DB) {
        const QString work = fuzz::pristineDatabase() + QStringLiteral(".work");
        if (!QFile::copy(fuzz::pristineDatabase(), work))
            std::abort();
        G_DB = fuzz::openSession(work, 1);
    }
    fuzz::restorePristine(*G_DB);

    QByteArray input = firstLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QTextStream in(&input, QIODevice::ReadOnly);
    QString output;
    QTextStream out(&output);
    ctl::runSqlConsole(in, out);
    return 0;
}
