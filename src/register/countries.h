// The nationalities a non-resident foreign guest can be registered with: ISO 3166-1 codes
// (stored) with their names in Japanese (shown and printed).
#pragma once

#include <QList>
#include <QString>

namespace kvx {

struct Country {
    QString code; // "US"
    QString name; // "アメリカ合衆国"
};

const QList<Country>& Countries();

// The Japanese name of a code; "" for a code not in the list.
QString CountryName(const QString& code);
// The code of a Japanese name as listed, or of a code typed in any letter case; "" when
// neither.
QString CountryCode(const QString& name);

} // namespace kvx
