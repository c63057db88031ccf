// The SQL console as kvxctl sql runs it: the input is the console's standard input, read
// line by line and run on a fresh copy of a kvx database.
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
    const QString& pristine = fuzz::pristineDatabase();
    const QString work = pristine + QStringLiteral(".work");
    QFile::remove(work);
    QFile::remove(work + QStringLiteral("-journal"));
    if (!QFile::copy(pristine, work))
        std::abort();
    G_DB = fuzz::openSession(work, 1);

    QByteArray input = firstLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QTextStream in(&input, QIODevice::ReadOnly);
    QString output;
    QTextStream out(&output);
    ctl::runSqlConsole(in, out);
    G_DB.reset();
    return 0;
}
