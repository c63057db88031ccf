// A long list of new guests is matched in time that grows with its length, not with its
// square: each booking is looked up, not compared with every guest before it.
#include "bookings/guest_match.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// The best of three times to match `count` bookings of different people, in nanoseconds.
qint64 matchTime(int count) {
    QList<Booking> bookings(count);
    for (int i = 0; i < count; ++i) {
        bookings[i].name = QStringLiteral("客%1 様").arg(i);
        bookings[i].reading = QStringLiteral("キャク");
        bookings[i].telephone = QStringLiteral("070%1").arg(i, 8, 10, QChar(u'0'));
    }
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        GuestMatcher matcher = GuestMatcher::load().value();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(matcher.match(bookings[i], i).sameNewAs, -1);
        // The first person again: found among the new ones.
        EXPECT_EQ(matcher.match(bookings[0], count).sameNewAs, 0);
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

TEST(GuestMatcher, ManyNewGuestsTakeTimeInProportionToTheirNumber) {
    test::TestDatabase db;
    const qint64 small = matchTime(4000);
    const qint64 large = matchTime(16000);
    // Four times the bookings: about four times the time (sixteen if each were compared with
    // every one before it).
    EXPECT_LT(large, small * 9) << small << " ns, " << large << " ns";
}

} // namespace
} // namespace kvx
