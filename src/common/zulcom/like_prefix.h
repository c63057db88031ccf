// Typed text as the start of a LIKE pattern that matches it character for character: "%"
// and "_" are no wildcards and an apostrophe cannot end the literal. The pattern needs the
// clause kLikeEscape after it.
#pragma once

#include <QString>

namespace kvx {

inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

// The quoted literal of text + "%". keepBlanks leaves leading and trailing blanks in the
// pattern (a blank typed in a search field is part of what is searched); otherwise the text
// is trimmed of them first.
QString LikePrefixLiteral(const QString& text, bool keepBlanks);

} // namespace kvx
