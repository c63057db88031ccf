#include "register/guest_ids.h"

#include "values/variant.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <algorithm>

namespace kvx {

std::optional<QString> NextGuestId() {
    qint64 highest = 0;
    for (const char* table : {"T_KVX_USER", "T_KVX_MEIBO"}) {
        const std::optional<Variant> maxId = QueryFirstValue(
            QStringLiteral("SELECT MAX(ID) AS MAXID FROM ") + QLatin1StringView(table) + u' ',
            u"MAXID");
        if (!maxId)
            return std::nullopt;
        highest = std::max(highest, NullToDefault(*maxId).toString().trimmed().toLongLong());
    }
    return QStringLiteral("%1").arg(highest + 1, 6, 10, QLatin1Char('0'));
}

} // namespace kvx
