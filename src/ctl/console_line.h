// One input line of kvxctl sql, checked before anything of it runs. A control character
// (other than a tab) or a byte that is not UTF-8 would otherwise reach the database: SQLite
// and libpq read a statement only up to a NUL, and a text stored with controls or with
// replacement characters is damaged for good. Such a line is refused whole.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kvx::ctl {

struct ConsoleLineError {
    qsizetype column = 0; // the offending character, counted from 1 in the line
    QString message;      // what is wrong (without the position)
};

struct ConsoleLine {
    QString statement;    // the line without surrounding blanks; empty: nothing to run
    qsizetype offset = 0; // where the statement starts in the line
    std::optional<ConsoleLineError> error; // set: the line must not run
};

// `line` as read, without its line feed; a carriage return ending it (CRLF) is dropped.
ConsoleLine readConsoleLine(QStringView line);

// The 1-based character position of index `index` of `text` (a surrogate pair counts once).
qsizetype characterColumn(QStringView text, qsizetype index);

} // namespace kvx::ctl
