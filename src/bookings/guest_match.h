// Finding the registered guest a booking is for: the one guest with the booking's telephone,
// else the one guest with its name and reading (without regard to width, hiragana or
// katakana, blanks) whose telephone is not another. None found: a new guest.
#pragma once

#include "bookings/booking_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct GuestMatch {
    QString guestId;     // "" for a new guest
    int sameNewAs = -1;  // a new guest: the earlier booking (by index) whose new guest it is
    QString description; // what the preview shows: who was found and how, or 新しい顧客
};

class GuestMatcher {
public:
    // Reads the guests; nullopt when they could not be read (told).
    static std::optional<GuestMatcher> load();

    // The guest of the booking; bookings matched to no guest are remembered, so a later one of
    // the same person takes the same new guest.
    GuestMatch match(const Booking& booking, int index);

    // The name and reading as compared: full width folded, hiragana as katakana, no blanks.
    static QString comparable(const QString& text);
    // The digits of a telephone number.
    static QString phoneDigits(const QString& text);

private:
    struct Known {
        QString id; // "" for a new guest of this import
        int index = -1;
        int line = 0;
        QString shownName;
        QString name;
        QString reading;
        QStringList phones;
    };
    void add(Known guest);
    // The guests found by a key: the same telephone digits, the same name and reading.
    QList<const Known*> withPhone(const QString& phone) const;
    QList<const Known*> withName(const QString& name, const QString& reading) const;
    static QString nameKey(const QString& name, const QString& reading);

    QList<Known> m_guests;
    // Indexes into m_guests, so that a list of many bookings is not matched guest by guest.
    QHash<QString, QList<qsizetype>> m_byPhone;
    QHash<QString, QList<qsizetype>> m_byName;
};

} // namespace kvx
