// kvxctl sql: runs statements from a stream through the session, one per line, and prints
// each result as tab-separated text. Returns the exit code: 0, or 1 when any line failed.
#pragma once

#include <QTextStream>

namespace kvx::ctl {

// Needs an open G_DB. Failures print the session's message on standard error, then where
// it happened: "（3行目 12文字目「FORM」付近）". A line holding a control character other than
// a tab, or text that is not UTF-8, is refused whole and nothing of it runs.
int runSqlConsole(QTextStream& in, QTextStream& out);

} // namespace kvx::ctl
