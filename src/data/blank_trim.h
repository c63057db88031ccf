// VB's Trim, as the SQL literals of the windows apply it: blanks (U+0020) only, not tabs
// or full-width spaces.
#pragma once

#include <QString>

namespace kvx {

QString TrimBlanks(const QString& text);

} // namespace kvx
