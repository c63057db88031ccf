// Qualified invoices (適格請求書): the inn's registration number, the reduced consumption-tax
// rate and the items charged at it. Read at the moment of use, as every setting is.
#pragma once

#include "values/currency.h"

#include <QSet>
#include <QString>
#include <optional>

namespace kvx {

inline constexpr qint64 kDefaultReducedRate = 8;

struct InvoiceSettings {
    QString registrationNumber; // "T" and 13 digits; empty when the inn is not registered
    Currency reducedRate = Currency::fromYen(kDefaultReducedRate); // percent
};

// The row of T_KVX_INVOICE, or the defaults when there is none; nullopt when the query failed.
std::optional<InvoiceSettings> ReadInvoiceSettings();

// IDs of the items of class `kbn` ("1" to "4") charged at the reduced rate.
std::optional<QSet<QString>> ReadReducedRateItems(const QString& kbn);

// "T" followed by exactly 13 digits.
bool IsRegistrationNumber(const QString& text);

} // namespace kvx
