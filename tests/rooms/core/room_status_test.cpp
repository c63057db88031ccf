// Room statuses on a real database: a room's status on a day is the same whatever night the
// chart starts on (departures long before it included), the housekeeping sheet agrees, and a
// room is not stopped over nights a stay holds.
#include "rooms/cleaning_sheet.h"
#include "rooms/room_rack.h"
#include "stays/stay_save.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kRoomA = QStringLiteral("000001");
const QString kRoomB = QStringLiteral("000002");
const QString kRoomC = QStringLiteral("000003");

std::optional<StayKey> saveStay(const QString& surname, QDate in, QDate out, const QString& room) {
    StayEntry e;
    e.header.surname = surname;
    e.header.checkIn = in.toString(QStringLiteral("yyyy/MM/dd"));
    e.header.checkOut = out.toString(QStringLiteral("yyyy/MM/dd"));
    e.header.adults = QStringLiteral("2");
    e.header.usageClassId = QStringLiteral("0");
    e.header.roomId = room;
    e.headerEdited = true;
    return SaveStayRecord(e, std::nullopt).key;
}

class RoomStatuses : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& room : {kRoomA, kRoomB, kRoomC}) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) "
                                               "VALUES ('%1', '部屋%1', 4)")
                                    .arg(room)));
        }
        // A: never given a status; 青木 leaves on 11/10, 石井 stays 11/10 to 12/6, 上田 from
        // 12/10. B: 江藤 leaves on 12/2, the room cleaned on 12/3, 小川 leaves on 12/8.
        // C: stopped 12/4 and 12/5.
        ASSERT_TRUE(saveStay(QStringLiteral("青木"), {2026, 11, 8}, {2026, 11, 10}, kRoomA));
        ASSERT_TRUE(saveStay(QStringLiteral("石井"), {2026, 11, 10}, {2026, 12, 6}, kRoomA));
        ASSERT_TRUE(saveStay(QStringLiteral("上田"), {2026, 12, 10}, {2026, 12, 12}, kRoomA));
        ASSERT_TRUE(saveStay(QStringLiteral("江藤"), {2026, 11, 30}, {2026, 12, 2}, kRoomB));
        ASSERT_EQ(setRoomStatus(kRoomB, RoomStatus::Clean, {2026, 12, 3}), QString());
        ASSERT_TRUE(saveStay(QStringLiteral("小川"), {2026, 12, 6}, {2026, 12, 8}, kRoomB));
        ASSERT_EQ(setRoomStatus(kRoomC, RoomStatus::OutOfOrder, {2026, 12, 4}, {2026, 12, 5},
                                QStringLiteral("改装")),
                  QString());
    }

    // The room's status on `day` as a chart starting `before` nights earlier shows it.
    RoomStatus statusOn(const QString& room, QDate day, int before) {
        const std::optional<RoomRack> rack = loadRoomRack(day.addDays(-before), before + 1);
        EXPECT_TRUE(rack);
        for (const RackRoom& r : rack->rooms) {
            if (r.id == room)
                return r.nights.at(before).status;
        }
        ADD_FAILURE() << "no room " << room.toStdString();
        return RoomStatus::Clean;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(RoomStatuses, ADayReadsTheSameWhereverTheChartStarts) {
    const struct {
        QString room;
        QDate day;
        RoomStatus status;
    } cases[] = {
        // 青木 left A long before: it stays to be cleaned while 石井 is in, and after.
        {kRoomA, {2026, 11, 9}, RoomStatus::Clean},
        {kRoomA, {2026, 11, 10}, RoomStatus::Dirty},
        {kRoomA, {2026, 12, 3}, RoomStatus::Dirty},
        {kRoomA, {2026, 12, 11}, RoomStatus::Dirty},
        // B was cleaned the day after 江藤 left, and left again by 小川.
        {kRoomB, {2026, 12, 3}, RoomStatus::Clean},
        {kRoomB, {2026, 12, 7}, RoomStatus::Clean},
        {kRoomB, {2026, 12, 8}, RoomStatus::Dirty},
        {kRoomB, {2026, 12, 20}, RoomStatus::Dirty},
        {kRoomC, {2026, 12, 3}, RoomStatus::Clean},
        {kRoomC, {2026, 12, 5}, RoomStatus::OutOfOrder},
        {kRoomC, {2026, 12, 6}, RoomStatus::Clean},
    };
    for (const auto& c : cases) {
        for (const int before : {0, 1, 2, 5, 40}) {
            EXPECT_EQ(statusOn(c.room, c.day, before), c.status)
                << c.room.toStdString() << " on " << c.day.toString().toStdString()
                << ", chart from " << before << " nights before";
        }
        const std::optional<CleaningSheet> sheet = loadCleaningSheet(c.day);
        ASSERT_TRUE(sheet);
        const qsizetype index = c.room == kRoomA ? 0 : c.room == kRoomB ? 1 : 2;
        EXPECT_EQ(sheet->rooms.at(index).status, c.status)
            << "housekeeping sheet of " << c.day.toString().toStdString();
    }
}

TEST_F(RoomStatuses, AStopOverNightsAStayHoldsIsRefusedNamingItAndWritesNothing) {
    const QStringList before =
        db.rows(QStringLiteral("SELECT * FROM T_KVX_HEYAJOTAI ORDER BY ROOM"));
    const struct {
        QString room;
        QDate from;
        QDate until;
        QString told; // "" when the stop is written
    } cases[] = {
        {kRoomA, {2026, 12, 11}, {2026, 12, 20}, u"部屋000001の12/11は上田様が利用しています。"_qs},
        {kRoomA, {2026, 12, 1}, {}, u"部屋000001の12/01は石井様が利用しています（ほかに6泊）。"_qs},
        {kRoomB, {2026, 12, 7}, {2026, 12, 7}, u"部屋000002の12/07は小川様が利用しています。"_qs},
    };
    for (const auto& c : cases) {
        const std::optional<QString> told =
            setRoomStatus(c.room, RoomStatus::OutOfOrder, c.from, c.until, QStringLiteral("故障"));
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->startsWith(c.told)) << told->toStdString();
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM T_KVX_HEYAJOTAI ORDER BY ROOM")), before);
    // Free nights, the day after a departure included, can be stopped.
    EXPECT_EQ(setRoomStatus(kRoomA, RoomStatus::OutOfOrder, {2026, 12, 6}, {2026, 12, 9},
                            QStringLiteral("故障")),
              QString());
}

TEST_F(RoomStatuses, ChoosingAStoppedRoomAsksAndYesLeavesTheStoppedNightsWithoutARoom) {
    StayEntry e;
    e.header.surname = QStringLiteral("佐野");
    e.header.checkIn = QStringLiteral("2026/12/03");
    e.header.checkOut = QStringLiteral("2026/12/05");
    e.header.adults = QStringLiteral("1");
    e.header.usageClassId = QStringLiteral("0");
    e.header.roomId = kRoomC;
    e.headerEdited = true;
    const QStringList stays = db.rows(QStringLiteral("SELECT ID, CKIDATE FROM T_KVX_RIYOU"));
    const StaySave asked = SaveStayRecord(e, std::nullopt);
    EXPECT_FALSE(asked);
    EXPECT_EQ(asked.roomQuestion, u"部屋000003は使用停止です。\n　2026/12/04～2026/12/05　改装\n"
                                  u"使用停止の泊は部屋なし（部屋割り表の未割当）で保存します。\n"
                                  u"このまま保存してもよろしいですか？"_qs);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, CKIDATE FROM T_KVX_RIYOU")), stays);
    const StaySave saved = SaveStayRecord(e, std::nullopt, RoomSharing::Accepted);
    ASSERT_TRUE(saved);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT NIGHT, ROOM FROM T_KVX_HEYAWARI WHERE ID = '") +
                      saved.key->guestId + QStringLiteral("' ORDER BY NIGHT")),
              QStringList({u"2026/12/03|000003"_qs, u"2026/12/04|NULL"_qs}));
}

} // namespace
} // namespace kvx
