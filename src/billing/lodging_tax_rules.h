// Reading the local-tax settings a bill needs: the 宿泊税 rows of the authorities in force
// (T_KVX_SYUKUZEI, T_KVX_SYUKUZEIUSE), the stays exempt from it (T_KVX_SYUKUZEIMEN) and the
// bath tax's day-use exemption (T_KVX_NYUTOZEISET). Nullopt when a query failed (the session
// told the user); a stored figure beyond money sets `tooLarge` and is left out.
#pragma once

#include "billing/lodging_tax.h"

#include <QDate>
#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <optional>

namespace kvx {

std::optional<LodgingTaxRules> ReadLodgingTaxRules(bool& tooLarge);

// Every row of T_KVX_SYUKUZEI, in force or not, in the order the master window lists them.
std::optional<QList<LodgingTaxRule>> ReadAllLodgingTaxRules(bool& tooLarge);

// The insert of one row into T_KVX_SYUKUZEI.
QString LodgingTaxRuleInsertSql(const LodgingTaxRule& rule);

// The reason text a stay exempt from 宿泊税 is stored with.
QString SchoolTripExemption();

// A stay as the exemption table names it: the guest ID case-folded, check-in, check-out.
struct ExemptStayKey {
    QString guest;
    qint64 checkIn = 0;
    qint64 checkOut = 0;
    friend bool operator==(const ExemptStayKey&, const ExemptStayKey&) = default;
    friend size_t qHash(const ExemptStayKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.guest, key.checkIn, key.checkOut);
    }
};
ExemptStayKey ExemptStayKeyOf(const QString& guestId, QDate checkIn, QDate checkOut);
std::optional<QSet<ExemptStayKey>> ReadLodgingTaxExemptStays();
std::optional<bool> IsLodgingTaxExempt(const QString& guestId, QDate checkIn, QDate checkOut);

// True when the town exempts day use (check-out on the check-in day) from the bath tax.
std::optional<bool> ReadDayUseBathTaxFree();

} // namespace kvx
