// The key of one stay: guest, check-in date, check-out date. A guest may check out and check
// in again on the same day, so every statement on a stay or its lines names all three.
#pragma once

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

namespace jetdb {
class RecordSet;
}

struct StayKey {
    QString guestId;
    QDate checkIn;
    QDate checkOut;

    bool isValid() const { return !guestId.isEmpty() && checkIn.isValid() && checkOut.isValid(); }
    // The guest ID without regard to case, as the database compares it.
    friend bool operator==(const StayKey& a, const StayKey& b) {
        return a.checkIn == b.checkIn && a.checkOut == b.checkOut &&
               a.guestId.compare(b.guestId, Qt::CaseInsensitive) == 0;
    }
    friend size_t qHash(const StayKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.guestId.toCaseFolded(), key.checkIn.toJulianDay(),
                          key.checkOut.toJulianDay());
    }
};

// "#yyyy/mm/dd#": a Jet date literal.
QString JetDateLiteral(QDate date);

// " ID = '000001' AND CKIDATE = #…# AND CKODATE = #…#", the columns prefixed with
// `table` + "." when a table is given.
QString StayCondition(const StayKey& key, const QString& table = {});

// " CKIDATE <= #day# AND CKODATE >= #day#": the stays covering `day`, the nights before and
// after it and a day use on it.
QString CoveringCondition(QDate day);

// The key of the stay a record names by ID, CKIDATE and CKODATE.
StayKey StayKeyOf(const jetdb::RecordSet& record);

// Days from check-in to check-out.
qint64 NightsOf(const StayKey& key);

// The stays of the guest covering `day` (check-in on or before, check-out on or after), in
// check-in order; with `checkIn` valid, only the one beginning that day. nullopt when the
// query failed.
std::optional<QList<StayKey>> StaysCovering(const QString& guestId, QDate day, QDate checkIn = {});

// The date of a header cell as typed: yyyy/mm/dd and the other forms Jet reads, or
// yyyymmdd; an invalid date when it is none.
QDate ParseEntryDate(const QString& text);

// A month as typed: yyyy/mm (the month in one or two digits, blanks around dropped), as its
// first day; an invalid date for anything else, a year before 1900 among them.
QDate ParseEntryMonth(const QString& text);

} // namespace kvx
