// Reading the local-tax settings a bill needs: the 宿泊税 rows of the authorities in force
// (T_KVX_SYUKUZEI, T_KVX_SYUKUZEIUSE) and the places taken in from a file
// (T_KVX_SYUKUZEITORI), the stays exempt from it (T_KVX_SYUKUZEIMEN), the meal part of the items
// (T_KVX_KOMOKUZEI) and the bath tax's day-use exemption (T_KVX_NYUTOZEISET). Nullopt when a query
// failed (the session told the user); a stored figure beyond money sets `tooLarge` and is left out.
#pragma once

#include "billing/lodging_tax.h"
#include "billing/lodging_tax_places.h"
#include "keys/stay_key.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace kvx {

std::optional<LodgingTaxRules> ReadLodgingTaxRules(bool& tooLarge);

// Every row of T_KVX_SYUKUZEI, in force or not, in the order the master window lists them.
std::optional<QList<LodgingTaxRule>> ReadAllLodgingTaxRules(bool& tooLarge);

// The insert of one row into T_KVX_SYUKUZEI.
QString LodgingTaxRuleInsertSql(const LodgingTaxRule& rule);

// The places the inn took in from a file (T_KVX_SYUKUZEITORI), with their sources.
std::optional<QList<ListedLodgingTax>> ReadImportedLodgingTaxList(bool& tooLarge);
// The insert of one such row.
QString ImportedLodgingTaxInsertSql(const ListedLodgingTax& row);

// The reason text a stay exempt from 宿泊税 is stored with.
QString SchoolTripExemption();

// The stays exempt from 宿泊税.
std::optional<QSet<StayKey>> ReadLodgingTaxExemptStays();
std::optional<bool> IsLodgingTaxExempt(const QString& guestId, QDate checkIn, QDate checkOut);

// The meal part (うち食事代, per unit) of each item of class `kbn` that has one above 0, by
// item ID. An item without a row or with Null has none.
std::optional<QHash<QString, Currency>> ReadMealParts(const QString& kbn, bool& tooLarge);

// True when the town exempts day use (check-out on the check-in day) from the bath tax.
std::optional<bool> ReadDayUseBathTaxFree();

} // namespace kvx
