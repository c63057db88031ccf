// The key of one stay: guest, check-in date, check-out date. A guest may check out and check
// in again on the same day, so every statement on a stay or its lines names all three.
#pragma once

#include <QDate>
#include <QString>

namespace kvx {

struct StayKey {
    QString guestId;
    QDate checkIn;
    QDate checkOut;

    bool isValid() const { return !guestId.isEmpty() && checkIn.isValid() && checkOut.isValid(); }
    bool operator==(const StayKey&) const = default;
};

// "#yyyy/mm/dd#": a Jet date literal.
QString JetDateLiteral(QDate date);

// " ID = '000001' AND CKIDATE = #…# AND CKODATE = #…#", the columns prefixed with
// `table` + "." when a table is given.
QString StayCondition(const StayKey& key, const QString& table = {});

// Days from check-in to check-out.
qint64 NightsOf(const StayKey& key);

// The date of a header cell as typed: yyyy/mm/dd and the other forms Jet reads, or
// yyyymmdd; an invalid date when it is none.
QDate ParseEntryDate(const QString& text);

} // namespace kvx
