#include "guests/like_prefix.h"

#include "zulcom/query_helpers.h"

namespace kvx {

QString LikePrefixLiteral(const QString& text, bool keepBlanks) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return ToSqlLiteral(escaped + u'%', keepBlanks ? 1 : 0);
}

} // namespace kvx
