// The inn's business figures (営業統計) by night: what was open, what was sold, who stayed and
// what they spent, added up by month for a year and its year before. A night is the unit:
// a stay of three nights across a month end counts two nights in one month and one in the
// next, and its lines fall on its nights as the bill spreads them. Counts and money are exact;
// the rates are worked out from them and rounded only when shown.
#pragma once

#include "values/currency.h"

#include <QDate>
#include <QList>
#include <optional>

namespace kvx {

struct MonthFigures {
    QDate month;               // its first day
    qint64 roomsAvailable = 0; // room-nights: the rooms of the master less the stopped ones
    qint64 roomsSold = 0;      // room-nights of stays: one room a night, with a room or without
    qint64 guestNights = 0;    // persons × nights (延べ宿泊者数)
    qint64 capacityNights = 0; // the available rooms' standard persons (USERNUM), night by night
    qint64 stays = 0;          // overnight stays whose first night is in the month
    qint64 guests = 0;         // their persons, a party counted once per stay
    // The lines of overnight stays on the month's nights, before tax and service charge.
    Currency roomRevenue;    // 宿泊等 (class 1)
    Currency foodRevenue;    // 飲食 (class 2)
    Currency advanceRevenue; // 立替金等 (class 3)
    // Day use (check-in and check-out on the same day): no room-night, counted apart.
    qint64 dayUseStays = 0;
    qint64 dayUseGuests = 0;
    Currency dayUseRevenue; // its lines of classes 1 to 3

    Currency otherRevenue() const { return foodRevenue + advanceRevenue; }
    Currency revenue() const { return roomRevenue + otherRevenue(); }

    // Nullopt where the divisor is zero.
    std::optional<double> occupancy() const;         // 客室稼働率: rooms sold ÷ available
    std::optional<double> capacityOccupancy() const; // 定員稼働率: guest-nights ÷ capacity
    std::optional<double> adr() const;               // 客室単価: room revenue ÷ rooms sold
    std::optional<double> revPar() const;            // room revenue ÷ rooms available
    std::optional<double> spendPerGuest() const;     // 客単価: revenue ÷ guests

    MonthFigures& operator+=(const MonthFigures& other);
};

struct YearFigures {
    int year = 0;
    QList<MonthFigures> months;     // January to December
    QList<MonthFigures> lastYear;   // the same months a year before
    MonthFigures total() const;     // of the year (month: 1 January)
    MonthFigures lastTotal() const; // of the year before
};

// The figures of `year` and the year before from the rooms, their stops, the stays and their
// lines, in a few queries a month. Nullopt when a query failed (the session told the user).
std::optional<YearFigures> ReadYearFigures(int year);

// The figures of the months from `first` (a first day) for `count` months, as ReadYearFigures
// reads them.
std::optional<QList<MonthFigures>> ReadMonthFigures(QDate first, int count);

} // namespace kvx
