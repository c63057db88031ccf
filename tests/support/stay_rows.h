// Guests, rooms, holidays, stays and charge lines written straight into a test database, so
// that a calendar or list test states only what matters to it.
#pragma once

#include "support/test_database.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace kvx::test {

// A guest; a missing given name is stored as Null, as the stay window leaves it.
inline void addGuest(TestDatabase& db, const QString& id, const QString& surname,
                     const std::optional<QString>& givenName) {
    EXPECT_TRUE(db.exec(
        QStringLiteral("INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES "
                       "('%1', '%2', %3)")
            .arg(id, surname, givenName ? u'\'' + *givenName + u'\'' : QStringLiteral("NULL"))));
}

inline void addRoom(TestDatabase& db, const QString& id, const QString& name) {
    EXPECT_TRUE(db.exec(
        QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('%1', '%2')").arg(id, name)));
}

inline void addHoliday(TestDatabase& db, const QString& date, const QString& name) {
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_HOLIDAY (NENDO, HOLDATE, HOLNAME) "
                                       "VALUES (2025, #%1#, '%2')")
                            .arg(date, name)));
}

// A stay of two adults without a room, transport 0 and no pick-up, unless told otherwise.
struct StayRow {
    StayRow(QString guest, QString in, QString out, int nightCount = 1)
        : id(std::move(guest)), checkIn(std::move(in)), checkOut(std::move(out)),
          nights(nightCount) {}
    StayRow& party(int adultCount, int childCount) {
        adults = adultCount;
        children = childCount;
        return *this;
    }
    StayRow& inRoom(QString roomId) {
        room = std::move(roomId);
        return *this;
    }
    StayRow& travel(int transportIndex, int pickUpIndex, QString arrivalEntry = {}) {
        transport = transportIndex;
        pickUp = pickUpIndex;
        arrival = std::move(arrivalEntry);
        return *this;
    }

    QString id;
    QString checkIn;  // "yyyy/mm/dd"
    QString checkOut; // "yyyy/mm/dd"
    int nights;
    int adults = 2;
    int children = 0;
    QString room; // "" for none
    int transport = 0;
    int pickUp = 0;
    QString arrival; // IRIKOMI
};

inline void addStay(TestDatabase& db, const StayRow& s) {
    EXPECT_TRUE(db.exec(
        QStringLiteral("INSERT INTO T_KVX_RIYOU VALUES ('%1', '0', #%2#, %3, #%4#, '%5', %6, %7, "
                       "0, %8, %9, %10, '', 0, 0, '', '', '', '', '', #%2#, #%2#)")
            .arg(s.id, s.checkIn)
            .arg(s.nights)
            .arg(s.checkOut, s.arrival)
            .arg(s.adults)
            .arg(s.children)
            .arg(s.room.isEmpty() ? QStringLiteral("NULL") : u'\'' + s.room + u'\'')
            .arg(s.transport)
            .arg(s.pickUp)));
}

// A charge line of the stay on receipt `receipt`, open ("" receipt date) or receipted.
inline void addLine(TestDatabase& db, const QString& id, const QString& checkIn,
                    const QString& checkOut, int lineNo, qint64 price, int receipt,
                    const QString& receiptDate = {}) {
    EXPECT_TRUE(db.exec(
        QStringLiteral("INSERT INTO T_KVX_MEISAI VALUES ('%1', #%2#, #%3#, '1', %4, '000001', %5, "
                       "1, %6, %7, #%2#, #%2#)")
            .arg(id, checkIn, checkOut)
            .arg(lineNo)
            .arg(price)
            .arg(receipt)
            .arg(receiptDate.isEmpty() ? QStringLiteral("NULL") : u'#' + receiptDate + u'#')));
}

} // namespace kvx::test
