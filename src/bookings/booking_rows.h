// The bookings of a site's list as its layout reads them: one per row, or one per booking
// from rows per night. A file that cannot be read as a whole (not in the layout's encoding,
// a mapped column missing, cut in the middle of a row) gives no bookings at all; a row whose
// field cannot be read gives a booking that names the row and the field as its problem.
#pragma once

#include "bookings/booking_layout.h"
#include "values/currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct Booking {
    int line = 0; // the line of the file its (first) row begins on
    QString site;
    QString number;
    BookingState state = BookingState::New;
    QString name; // family and given name, as the site writes it
    QString reading;
    QString telephone;
    QString mail;
    QString postNo;
    QString address;
    QDate checkIn;
    QDate checkOut;
    int adults = 0;
    int children = 0;
    QString plan;
    std::optional<Currency> amount; // for the whole stay; none when the file gives none
    Currency paid;                  // paid online
    QString note;
    QString problem; // "" when it can be imported
};

struct BookingFile {
    QList<Booking> bookings;
    QString error; // why nothing of the file can be read
};

BookingFile ReadBookings(const QString& path, const BookingLayout& layout);
BookingFile ReadBookingBytes(const QByteArray& bytes, const BookingLayout& layout);

} // namespace kvx
