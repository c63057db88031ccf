// The nights of the stays in their rooms on a real database: the invariants under thousands
// of random moves, saves and deletes on a small inn; the start-time upgrade of a database
// whose stays share rooms; and two sessions on one server racing for one night.
#include "data/room_night_upgrade.h"
#include "jetdb/connection.h"
#include "rooms/room_rack.h"
#include "stays/stay_nights.h"
#include "stays/stay_save.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QRandomGenerator>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::DatabaseHost;

// Random stays check in from this day to 13 days after it (pick(14)) and last 1 to 4 nights, so
// every random night falls between 12/1 and 12/17.
const QDate kFirst(2026, 12, 1);
const QStringList kRooms = {QStringLiteral("000001"), QStringLiteral("000002"),
                            QStringLiteral("000003"), QStringLiteral("000004")};

// Builds a two-adult entry in usage class 0, with its dates in yyyy/MM/dd, the same text form that
// the nights rows read back in.
StayEntry stayEntry(const QString& guestId, QDate in, QDate out, const QString& room) {
    StayEntry e;
    e.header.guestId = guestId;
    e.header.surname = QStringLiteral("客") + guestId;
    e.header.checkIn = in.toString(QStringLiteral("yyyy/MM/dd"));
    e.header.checkOut = out.toString(QStringLiteral("yyyy/MM/dd"));
    e.header.adults = QStringLiteral("2");
    e.header.usageClassId = QStringLiteral("0");
    e.header.roomId = room;
    e.headerEdited = true;
    return e;
}

// Every stay with its nights: the rows of the nights table and the stays' ROOM, as text.
class Inn {
public:
    // Holds a reference: in the RoomNights fixture, db is declared before inn, so it is built
    // first and outlives it.
    explicit Inn(test::TestDatabase& db) : m_db(db) {}

    // Read fresh on each call, so the random test picks among the stays that exist after the
    // previous operation; ORDER BY keeps the list order fixed, so that the seeded picks repeat
    // from run to run.
    QList<StayKey> stays() {
        QList<StayKey> keys;
        for (const QString& row :
             m_db.rows(QStringLiteral("SELECT ID, CKIDATE, CKODATE FROM T_KVX_RIYOU ORDER BY ID, "
                                      "CKIDATE"))) {
            // Each row comes back as its fields joined by '|'; the two dates are parsed back into
            // QDate to form the key.
            const QStringList f = row.split(u'|');
            keys.append({f[0], ParseEntryDate(f[1]), ParseEntryDate(f[2])});
        }
        return keys;
    }
    // Every stay with its ROOM.
    QHash<StayKey, QString> roomsOfStays() {
        // A NULL ROOM arrives as the text NULL and becomes an empty string; other values are
        // trimmed of padding, so they compare equal to the nights' room IDs.
        QHash<StayKey, QString> rooms;
        for (const QString& row :
             m_db.rows(QStringLiteral("SELECT ID, CKIDATE, CKODATE, ROOM FROM T_KVX_RIYOU"))) {
            const QStringList f = row.split(u'|');
            rooms.insert({f[0], ParseEntryDate(f[1]), ParseEntryDate(f[2])},
                         f[3] == u"NULL" ? QString() : f[3].trimmed());
        }
        return rooms;
    }
    // Sorted by stay and then by night, so two snapshots compare equal exactly when the rows are
    // unchanged, and each stay's nights arrive in date order.
    QStringList nights() {
        return m_db.rows(QStringLiteral("SELECT ID, CKIDATE, CKODATE, NIGHT, ROOM, JUFUKU FROM "
                                        "T_KVX_HEYAWARI ORDER BY ID, CKIDATE, NIGHT"));
    }
    // value(0) gives an empty string when no row matches the key.
    QString currentRoom(const StayKey& key) {
        return m_db.rows(QStringLiteral("SELECT ROOM FROM T_KVX_RIYOU WHERE") + StayCondition(key))
            .value(0)
            .trimmed();
    }

    // No room holds two stays on a night; every night of every stay is in one room or
    // without one, and no row belongs to no stay; ROOM is the first night's room.
    void expectInvariants(const std::string& after) {
        // Rows with a NULL room are left out, so any number of stays may sit without a room on one
        // night; a pair listed here is a double booking.
        EXPECT_EQ(m_db.rows(QStringLiteral("SELECT NIGHT, ROOM FROM T_KVX_HEYAWARI WHERE ROOM IS "
                                           "NOT NULL GROUP BY NIGHT, ROOM HAVING COUNT(*) > 1")),
                  QStringList())
            << after;
        // Groups the nights by stay; the third field, JUFUKU, is kept empty when NULL.
        QHash<StayKey, QList<StayNight>> byStay;
        for (const QString& row : nights()) {
            const QStringList f = row.split(u'|');
            const StayKey key{f[0], ParseEntryDate(f[1]), ParseEntryDate(f[2])};
            byStay[key].append({ParseEntryDate(f[3]), f[4] == u"NULL" ? QString() : f[4].trimmed(),
                                f[5] == u"NULL" ? QString() : f[5].trimmed()});
        }
        const QHash<StayKey, QString> rooms = roomsOfStays();
        // take() removes each stay's nights as they are checked, so whatever is left in byStay
        // afterwards belongs to no stay. For 12/12 to 12/15 the expected nights are 12/12, 12/13
        // and 12/14; a stay whose dates are equal expects none.
        for (const StayKey& key : rooms.keys()) {
            const QList<StayNight> got = byStay.take(key);
            QList<QDate> expected, seen;
            for (QDate d = key.checkIn; d < key.checkOut; d = d.addDays(1))
                expected.append(d);
            for (const StayNight& n : got)
                seen.append(n.night);
            EXPECT_EQ(seen, expected) << after << " stay " << key.guestId.toStdString();
            // A stay with no nights has no first night to compare with, so only its night list is
            // checked.
            if (!got.isEmpty()) {
                EXPECT_EQ(rooms.value(key), got.first().roomId)
                    << after << " stay " << key.guestId.toStdString();
            }
        }
        EXPECT_TRUE(byStay.isEmpty()) << after << ": nights of a stay that is gone";
    }

private:
    test::TestDatabase& m_db;
};

// The chart as text: each room's bars and statuses, and the lane.
std::string chartText(const RoomRack& rack) {
    QString text;
    // Writes out each bar field that refreshRoomRack must keep right, so a refreshed chart and a
    // freshly loaded one can be compared as strings; a field missing here could drift unseen.
    const auto bars = [&](const QList<RackBar>& list) {
        for (const RackBar& bar : list)
            text += QStringLiteral(" %1 %2-%3 %4/%5 s%6 c%7 %8")
                        .arg(bar.stay.guestId, bar.firstNight.toString(Qt::ISODate),
                             bar.lastNight.toString(Qt::ISODate))
                        .arg(bar.adults)
                        .arg(bar.children)
                        .arg(int(bar.state))
                        .arg(bar.clash)
                        .arg(bar.lostRoom);
    };
    // One line per room, with its bars and then the status of each night, followed by the lane.
    for (const RackRoom& room : rack.rooms) {
        text += u'\n' + room.id + u':';
        bars(room.bars);
        for (const RackRoomNight& night : room.nights)
            text += u' ' + QString::number(int(night.status));
    }
    text += QStringLiteral("\nlane:");
    bars(rack.lane);
    return text.toStdString();
}

class RoomNights : public ::testing::Test {
protected:
    // Gives the four rooms the names 部屋1 to 部屋4 and USERNUM 1 to 4; an ASSERT failing here ends
    // the test before its body runs.
    void SetUp() override {
        // Thousands of commits: none needs to reach the disk for this test.
        jetdb::DbError error;
        // Runs on the shared G_DB connection, so it affects every save that the test makes.
        ASSERT_TRUE(
            G_DB->connection()->runNative(QStringLiteral("PRAGMA synchronous = OFF"), error));
        for (int i = 0; i < kRooms.size(); ++i) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) "
                                               "VALUES ('%1', '部屋%2', %3)")
                                    .arg(kRooms[i])
                                    .arg(i + 1)
                                    .arg(i + 1)));
        }
    }
    test::TestDatabase db;
    test::ScriptedMessages messages;
    // Built from db, which is declared above it, so the reference is valid from the start.
    Inn inn{db};
};

TEST_F(RoomNights, HoldTheirInvariantsUnderTenThousandRandomMoves) {
    // The fixed seed makes the run repeatable: a failure labelled "operation N" comes back at the
    // same N.
    QRandomGenerator random(35);
    // pick(n) gives 0 to n-1.
    const auto pick = [&](int n) { return int(random.bounded(n)); };
    // RoomSharing::Accepted lets a save go ahead that would otherwise stop to ask, as when the
    // chosen room is stopped or taken.
    const auto newStay = [&] {
        const QDate in = kFirst.addDays(pick(14));
        return SaveStayRecord(stayEntry({}, in, in.addDays(1 + pick(4)), kRooms[pick(4)]),
                              std::nullopt, RoomSharing::Accepted);
    };
    // A stopped room: nothing may be put there on its nights.
    ASSERT_EQ(setRoomStatus(kRooms[3], RoomStatus::OutOfOrder, kFirst.addDays(5), kFirst.addDays(7),
                            QStringLiteral("改装")),
              QString());
    // Twelve stays to begin with; kind 7 keeps the count between 12 and 16.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(newStay());
    // The chart as the window keeps it: after a move only the rooms it changed are read.
    std::optional<RoomRack> chart = loadRoomRack(kFirst.addDays(2), 10);
    ASSERT_TRUE(chart);
    QMap<RackOutcome, int> outcomes;
    // Each pass picks a stay and an operation, checks the invariants, and compares the chart
    // against a full reload where it was refreshed.
    for (int op = 0; op < 10000; ++op) {
        QList<StayKey> keys = inn.stays();
        ASSERT_FALSE(keys.isEmpty());
        const StayKey stay = keys[pick(int(keys.size()))];
        // Half the time a null date, meaning the whole stay; otherwise one of its nights, from
        // checkIn to checkIn plus the number of nights minus 1, which splits the stay from that
        // night.
        const QDate from = pick(2) == 0 ? QDate() : stay.checkIn.addDays(pick(int(NightsOf(stay))));
        const QStringList before = inn.nights();
        const std::string what = "operation " + std::to_string(op);
        // 0–2 assign (3 in 8), 3 sends to the lane, 4–5 edit through a save, 6 deletes and
        // replaces, and 7 grows or shrinks the inn.
        const int kind = pick(8);
        if (kind <= 2) { // assign, or split when from a later night; the swap when offered
            RackResult r = assignStay(stay, kRooms[pick(4)], from, Capacity::Accepted);
            if (r.outcome == RackOutcome::SwapOffered && pick(2) == 0)
                r = swapStays(stay, *r.swapWith, from, Capacity::Accepted);
            ++outcomes[r.outcome];
            // Anything other than Done must leave the nights exactly as they were.
            ASSERT_NE(r.outcome, RackOutcome::Failed) << what;
            if (r.outcome != RackOutcome::Done) {
                EXPECT_EQ(inn.nights(), before) << what << ": a refused move writes nothing";
            } else {
                // Only the rooms the result names are re-read, and the comparison with a full load
                // checks that they were enough.
                ASSERT_TRUE(refreshRoomRack(*chart, r.rooms));
                EXPECT_EQ(chartText(*chart), chartText(*loadRoomRack(chart->first, chart->days)))
                    << what << ": the chart read again after the move";
            }
            // The stopped span is kFirst+5 to kFirst+7, that is 12/6 to 12/8, and these literal
            // dates must match it.
            EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_HEYAWARI WHERE ROOM = "
                                             "'000004' AND NIGHT >= #2026/12/06# AND NIGHT <= "
                                             "#2026/12/08#")),
                      QStringList({QStringLiteral("0")}))
                << what << ": a stay put into the stopped nights";
        } else if (kind == 3) {
            // Sending a stay to the lane has nothing to collide with, so it is expected to
            // succeed.
            const RackResult r = unassignStay(stay, from);
            ASSERT_EQ(r.outcome, RackOutcome::Done) << what;
            ASSERT_TRUE(refreshRoomRack(*chart, r.rooms));
            EXPECT_EQ(chartText(*chart), chartText(*loadRoomRack(chart->first, chart->days)))
                << what << ": the chart read again after sending to the lane";
        } else if (kind == 4 || kind == 5) { // the stay window moves the dates or the room
            // Moves check-in by −2 to +2 days; kind 4 keeps the stay's current room and kind 5
            // draws a new one.
            const QDate in = stay.checkIn.addDays(pick(5) - 2);
            StayEntry e = stayEntry(stay.guestId, in, in.addDays(1 + pick(4)),
                                    kind == 4 ? inn.currentRoom(stay) : kRooms[pick(4)]);
            const StaySave saved = SaveStayRecord(e, stay, RoomSharing::Accepted);
            // When the save fails, nothing may have been written, and the scripted messages are
            // cleared so that they do not carry over to later operations.
            if (!saved) { // the guest's other stay has those dates
                EXPECT_EQ(inn.nights(), before) << what;
                messages.clear();
            }
        } else if (kind == 6) {
            ASSERT_TRUE(DeleteStayRecord(stay)) << what;
            ASSERT_TRUE(newStay()) << what;
        } else if (keys.size() < 16) { // the inn stays small
            ASSERT_TRUE(newStay()) << what;
        } else {
            ASSERT_TRUE(DeleteStayRecord(stay)) << what;
        }
        inn.expectInvariants(what);
        // Saves and deletes return no changed rooms to refresh, so the chart is loaded whole
        // again.
        if (kind >= 4)
            chart = loadRoomRack(chart->first, chart->days);
        // Stops at the first failing operation, so its label is the last one reported.
        if (HasFailure())
            return;
    }
    // Checks that the random mix actually reached a move that was done, one that was refused and
    // one that was offered a swap.
    for (RackOutcome o : {RackOutcome::Done, RackOutcome::Refused, RackOutcome::SwapOffered})
        EXPECT_GT(outcomes.value(o), 0) << "every outcome was met: " << int(o);
}

TEST_F(RoomNights, NightsInARoomDeletedFromTheMasterShowInTheLaneUntilMoved) {
    // Two nights in kRooms[2], the room then removed from the room table.
    const std::optional<StayKey> stay =
        SaveStayRecord(stayEntry({}, kFirst, kFirst.addDays(2), kRooms[2]), std::nullopt).key;
    ASSERT_TRUE(stay);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM T_KVX_ROOM WHERE ID = '000003'")));
    std::optional<RoomRack> chart = loadRoomRack(kFirst, 3);
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->lane.size(), 1);
    EXPECT_EQ(chart->lane[0].stay, *stay);
    EXPECT_EQ(chart->lane[0].lostRoom, kRooms[2]);
    // The bar's last night is kFirst+1, the second of its two nights.
    EXPECT_EQ(chart->lane[0].lastNight, kFirst.addDays(1));
    // Read again after a move elsewhere, it is still there; moved, it is in its new room.
    const std::optional<StayKey> other =
        SaveStayRecord(stayEntry({}, kFirst, kFirst.addDays(1), kRooms[0]), std::nullopt).key;
    ASSERT_TRUE(other);
    // A second, one-night stay sent to the lane, so the lane holds two bars before the move.
    const RackResult toLane = unassignStay(*other);
    ASSERT_EQ(toLane.outcome, RackOutcome::Done);
    ASSERT_TRUE(refreshRoomRack(*chart, toLane.rooms));
    EXPECT_EQ(chartText(*chart), chartText(*loadRoomRack(kFirst, 3)));
    EXPECT_EQ(chart->lane.size(), 2);
    const RackResult moved = assignStay(*stay, kRooms[1]);
    ASSERT_EQ(moved.outcome, RackOutcome::Done);
    ASSERT_TRUE(refreshRoomRack(*chart, moved.rooms));
    EXPECT_EQ(chartText(*chart), chartText(*loadRoomRack(kFirst, 3)));
    ASSERT_EQ(chart->lane.size(), 1);
    EXPECT_EQ(chart->lane[0].stay, *other);
    // With 000003 gone, rooms[1] is 000002, the room the stay was moved into.
    EXPECT_EQ(chart->rooms[1].bars.size(), 1);
}

TEST_F(RoomNights, StartUpgradeGivesEachNightTheStaysRoomAndLeavesLaterClashesWithout) {
    // Stays as an earlier version stored them: one room per stay, some sharing a room.
    const struct {
        const char* id;
        const char* in;
        const char* out;
        const char* room;
    } stays[] = {
        {"000001", "2026/12/12", "2026/12/15", "000001"}, // first in 部屋1
        {"000002", "2026/12/13", "2026/12/14", "000001"}, // inside it: left without
        {"000003", "2026/12/14", "2026/12/16", "000001"}, // its first night clashes
        {"000004", "2026/12/12", "2026/12/13", ""},       // never had a room
        {"000005", "2026/12/12", "2026/12/12", "000002"}, // a day use holds no night
    };
    // Written straight into T_KVX_RIYOU, so no nights rows exist until the upgrade builds them.
    for (const auto& s : stays) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_RIYOU (ID, CKIDATE, CKODATE, ROOM, "
                                           "CREDATE) VALUES ('%1', #%2#, #%3#, '%4', #%2#)")
                                .arg(QString::fromLatin1(s.id), QString::fromLatin1(s.in),
                                     QString::fromLatin1(s.out), QString::fromLatin1(s.room))));
    }
    // Two nights clash: 000002's only night and 000003's first night.
    EXPECT_EQ(UpgradeRoomNights(*G_DB),
              QStringLiteral("部屋割り表を作成しました。同じ部屋に重なっていた2泊分は部屋なし"
                             "（重複）として部屋割り表の上段に置きました。部屋を割り当て直して"
                             "ください。"));
    // 000001 keeps 000001 for all three nights; 000002 on 12/13 and 000003 on 12/14 lose the room
    // and record 000001 in JUFUKU; 000003's 12/15 is free once 000001 has left; 000004 has no
    // room; and day-use 000005 has no rows, which makes seven in all.
    EXPECT_EQ(inn.nights(),
              QStringList({
                  QStringLiteral("000001|2026/12/12|2026/12/15|2026/12/12|000001|NULL"),
                  QStringLiteral("000001|2026/12/12|2026/12/15|2026/12/13|000001|NULL"),
                  QStringLiteral("000001|2026/12/12|2026/12/15|2026/12/14|000001|NULL"),
                  QStringLiteral("000002|2026/12/13|2026/12/14|2026/12/13|NULL|000001"),
                  QStringLiteral("000003|2026/12/14|2026/12/16|2026/12/14|NULL|000001"),
                  QStringLiteral("000003|2026/12/14|2026/12/16|2026/12/15|000001|NULL"),
                  QStringLiteral("000004|2026/12/12|2026/12/13|2026/12/12|NULL|NULL"),
              }));
    // The invariants require ROOM to equal the first night's room, so this also checks that the
    // upgrade emptied ROOM for 000002 and 000003.
    inn.expectInvariants("the upgrade");
    // The second run finds the nights already built and leaves the row count at seven.
    EXPECT_EQ(UpgradeRoomNights(*G_DB), QString()) << "the second start does nothing";
    EXPECT_EQ(inn.nights().size(), 7);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(RoomNightsOnServer, AMoveThatLostTheRaceForANightIsToldAndWritesNothing) {
    test::TestDatabase db(true, DatabaseHost::Server);
    test::ScriptedMessages messages;
    ASSERT_TRUE(db.exec(QStringLiteral(
        "INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000001', '萩の間', 4)")));
    // Both stays are saved without a room, so each starts with its nights in the lane.
    const std::optional<StayKey> sato =
        SaveStayRecord(stayEntry({}, QDate(2026, 12, 12), QDate(2026, 12, 14), {}), std::nullopt)
            .key;
    const std::optional<StayKey> suzuki =
        SaveStayRecord(stayEntry({}, QDate(2026, 12, 13), QDate(2026, 12, 14), {}), std::nullopt)
            .key;
    ASSERT_TRUE(sato && suzuki);
    // The other terminal puts 鈴木 into 萩の間 on the 13th and has not committed when this one,
    // which sees the night free, puts 佐藤's stay there: the database makes it wait, then
    // refuses the night.
    jetdb::Connection other;
    jetdb::DbError error;
    // A second connection with the same connection string, acting as another terminal.
    ASSERT_TRUE(other.open(G_DB->PG_CONSTRXX().toString(), 0, error))
        << error.description.toStdString();
    ASSERT_TRUE(other.begin(error));
    // This change stays uncommitted, so the row for the 13th remains locked against this session's
    // write.
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE T_KVX_HEYAWARI SET ROOM = '000001' WHERE") +
                                  StayCondition(*suzuki),
                              error))
        << error.description.toStdString();
    // Commits after 1.5 s on another thread; assignStay, which has already seen the night free,
    // waits on the lock meanwhile, and is turned away only once the commit lands.
    std::future<bool> committed = std::async(std::launch::async, [&] {
        QThread::msleep(1500);
        jetdb::DbError commitError;
        return other.commit(commitError);
    });
    const RackResult lost = assignStay(*sato, QStringLiteral("000001"));
    // get() waits for the commit to finish before the outcome is checked.
    ASSERT_TRUE(committed.get());
    EXPECT_EQ(lost.outcome, RackOutcome::LostRace);
    EXPECT_EQ(lost.message, nightsTakenElsewhere());
    // sato's two nights are still NULL; only suzuki's night holds the room.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT ID, NIGHT, ROOM FROM T_KVX_HEYAWARI ORDER BY NIGHT, ID")),
        QStringList({QStringLiteral("000001|2026/12/12|NULL"),
                     QStringLiteral("000001|2026/12/13|NULL"),
                     QStringLiteral("000002|2026/12/13|000001")}))
        << "佐藤's nights are as they were";
    // Read again, the chart refuses the drop by name.
    EXPECT_EQ(assignStay(*sato, QStringLiteral("000001")).outcome, RackOutcome::Refused);
    // The loss reaches the caller through lost.message; nothing is shown through the scripted
    // messages.
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
} // namespace kvx
