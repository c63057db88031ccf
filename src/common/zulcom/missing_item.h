// The name of a charge line whose item is gone from the master: its number, as the receipt
// prints it, so the line still shows (and counts) everywhere.
#pragma once

#include <QString>

namespace kvx {

// "000004" → "項目000004"
inline QString MissingItemName(const QString& itemId) {
    return QStringLiteral("項目") + itemId;
}

} // namespace kvx
