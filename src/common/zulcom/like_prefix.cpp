#include "zulcom/like_prefix.h"

#include "zulcom/query_helpers.h"

namespace kvx {

QString LikePrefixLiteral(const QString& text, bool keepBlanks) {
    // Trimmed, the blanks go from the typed text itself, not only from before the "%".
    QString typed = text;
    if (!keepBlanks) {
        while (typed.startsWith(u' '))
            typed.remove(0, 1);
        while (typed.endsWith(u' '))
            typed.chop(1);
    }
    QString escaped;
    escaped.reserve(typed.size() + 4);
    for (QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return ToSqlLiteral(escaped + u'%', 1);
}

} // namespace kvx
