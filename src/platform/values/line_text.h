// Texts as the tab-separated text views of kvxctl write them: one record or cell per line,
// whatever a stored text holds. Control characters are escaped with a backslash, so a field
// never breaks or cuts its line and the escaped form reads back to the exact text:
// \\ \t \n \r \0, \xNN for the other controls (U+0001-U+001F, U+007F-U+009F) and
// \u2028 \u2029 for the Unicode line and paragraph separators.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kvx {

QString escapedForLine(QStringView text);

// The fields escaped, joined by tabs and ended by a newline.
QString tabSeparatedLine(const QStringList& fields);

} // namespace kvx
