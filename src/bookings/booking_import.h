// Taking bookings from a travel site's list: read the file through its layout, show what each
// booking would do (新規, 変更 with what changes, 取消, 変更なし, 不可 with the reason), then
// write every accepted booking in one transaction, or nothing. The window and kvxctl
// import-bookings both go through these three steps: ReadBookings (booking_rows.h),
// PreviewImport, ApplyImport.
#pragma once

#include "bookings/booking_layout.h"
#include "bookings/booking_rows.h"
#include "bookings/booking_store.h"
#include "stays/stay_save.h"

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

enum class ImportAction { New, Change, Cancel, Unchanged, Refused };

// 新規, 変更, 取消, 変更なし, 不可.
QString ImportActionText(ImportAction action);

struct ImportRow {
    Booking booking;
    ImportAction action = ImportAction::Refused;
    // The guest found (新規), what changes (変更), the stay removed (取消), or why not (不可).
    QString detail;
    // What ApplyImport writes: the stay as it will be (新規, 変更), the stored stay it
    // replaces or removes (変更, 取消), and the link of the booking to its stay.
    std::optional<StayEntry> entry;
    std::optional<StayKey> stored;
    int sameNewGuestAs = -1; // a guest new in this import, created by that earlier row
    QString mail;            // a new guest's e-mail address
    ImportedBooking record;
};

// What each booking would do against the database as it stands; nullopt when the database
// could not be read (told).
std::optional<QList<ImportRow>> PreviewImport(const QList<Booking>& bookings,
                                              const BookingLayout& layout);

// Whether anything would be written.
bool HasImportWrites(const QList<ImportRow>& rows);

struct ImportWrite {
    enum class Outcome { Written, ChangedMeanwhile, Failed };
    Outcome outcome = Outcome::Failed;
    int written = 0;       // the bookings written (Written)
    QList<ImportRow> rows; // the list as it stands now (ChangedMeanwhile)
};

// Writes the 新規, 変更 and 取消 rows of the list shown in one transaction. Inside it, after
// any other terminal's import has ended, the list is worked out again: where it differs
// from the one shown (a booking taken by another terminal meanwhile, a receipt issued, a
// guest entered), nothing is written and the list as it is now comes back. Failed when
// anything else went wrong (told); nothing is written then either.
ImportWrite ApplyImport(const QList<ImportRow>& shown, const BookingLayout& layout);

// One line of the preview as text: line, action, site, booking number, name, dates, detail.
QString ImportRowText(const ImportRow& row);

// Whether two lists say the same for every booking.
bool SameImportRows(const QList<ImportRow>& a, const QList<ImportRow>& b);

} // namespace kvx
