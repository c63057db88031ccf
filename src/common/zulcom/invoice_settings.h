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

// SQL condition on T_KVX_MEISAI (its columns named with the table): the line is taxable use
// charged at the reduced rate, that is of class "1" or "2" with an item that still exists, is
// not marked non-taxable (KAZEI 1) and is marked reduced; a statement charges such a line at
// the reduced rate. Nullopt when the query failed.
std::optional<QString> ReducedRateLineCondition();

// The consumption-tax rates in percent: SYOHIZEI of the environment settings (0 without a
// settings row) and the reduced rate.
struct TaxRates {
    double standard = 0;
    double reduced = 0;
};
// nullopt when a query failed (the session told the user).
std::optional<TaxRates> ReadTaxRates();

// The tax on a taxable amount of which `reducedPart` is at the reduced rate: each rate's part
// taxed and cut to whole yen on its own, as a receipt does. Nullopt when it does not fit.
std::optional<Currency> TaxByRates(Currency taxable, Currency reducedPart, const TaxRates& rates);

// "T" followed by exactly 13 digits.
bool IsRegistrationNumber(const QString& text);

} // namespace kvx
