#include "billing/night_shares.h"

namespace kvx {

QList<qint64> SpreadOverNights(qint64 units, qint64 nights) {
    const qint64 share = units / nights;
    qint64 left = units - share * nights;
    QList<qint64> shares;
    shares.reserve(nights);
    for (qint64 i = 0; i < nights; ++i) {
        qint64 extra = 0;
        if (left > 0) {
            extra = 1;
            --left;
        } else if (left < 0) {
            extra = -1;
            ++left;
        }
        shares.append(share + extra);
    }
    return shares;
}

} // namespace kvx
