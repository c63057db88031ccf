// The bookings taken before (T_KVX_YOYAKUSAKI): for each site and booking number, the stay it
// became and what was taken last, so that the next list is compared with it.
#pragma once

#include "keys/stay_key.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kvx {

class SaveTransaction;

// A fact of a booking as it was taken: "チェックイン" → "2026/12/20" and so on.
using BookingFacts = QList<std::pair<QString, QString>>;

// A charge line the import wrote: its grid (0..3), item, price and quantity as stored.
struct ImportedLine {
    int grid = 0;
    QString itemId;
    QString price;
    QString quantity;
    friend bool operator==(const ImportedLine&, const ImportedLine&) = default;
};

struct ImportedBooking {
    QString site;
    QString number;
    std::optional<StayKey> stay; // none once cancelled
    bool cancelled = false;
    BookingFacts facts;
    QList<ImportedLine> lines;
    QString note;
};

using BookingKey = std::pair<QString, QString>; // site, booking number

// Every booking taken before; nullopt when the table could not be read (told).
std::optional<QHash<BookingKey, ImportedBooking>> ReadImportedBookings();

// Inserts or replaces the row of the booking within the caller's transaction.
bool StoreImportedBooking(SaveTransaction& transaction, const ImportedBooking& booking);

} // namespace kvx
