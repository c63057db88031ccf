// The rooms without a window: the numbers new rooms get and the statements of a save and a
// delete, run on a real database.
#include "masters/room_rows.h"
#include "support/test_database.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

const QString kStamp = u"2026/12/13 10:00:00"_s;

// Each case empties the table, stores the listed IDs and asks nextRoomId. In the last case "10"
// sorts above "000009" as text and is read as 10. Then 10 + 1 is padded to six digits, giving
// 000011.
TEST(RoomRows, ANewRoomIsNumberedAfterTheLargestStoredId) {
    const struct {
        QStringList stored;
        QString next;
    } cases[] = {
        {{}, u"000001"_s},
        {{u"000001"_s, u"000007"_s}, u"000008"_s},
        {{u"000099"_s}, u"000100"_s},
        {{u"000009"_s, u"10"_s}, u"000011"_s}, // the largest as text, read as a number
    };
    // One database serves every case, so each case clears the table before storing its IDs.
    test::TestDatabase db;
    for (const auto& c : cases) {
        ASSERT_TRUE(db.exec(roomClearSql()));
        for (const QString& id : c.stored)
            ASSERT_TRUE(db.exec(roomInsertSql({}, id, kStamp)));
        EXPECT_EQ(nextRoomId(), c.next) << c.stored.join(u',').toStdString();
    }
}

TEST(RoomRows, ASaveStoresTheRowsAndADeleteRemovesOne) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(roomClearSql()));
    ASSERT_TRUE(db.exec(
        roomInsertSql({{}, u"松の間"_s, u"10畳"_s, u"4"_s, u"庭'側"_s}, u"000001"_s, kStamp)));
    ASSERT_TRUE(db.exec(roomInsertSql({{}, u"竹の間"_s, {}, {}, {}}, u"000002"_s, kStamp)));
    QStringList stored;
    const QList<RoomRow> rooms = storedRooms().value();
    for (const RoomRow& room : rooms)
        stored << QStringList{room.id, room.name, room.size, room.capacity, room.memo}.join(u'|');
    EXPECT_EQ(stored, QStringList({u"000001|松の間|10畳|4|庭'側"_s, u"000002|竹の間|||"_s}));
    // The insert leaves USERNUM unset, so the column holds NULL rather than empty text.
    EXPECT_EQ(db.rows(u"SELECT USERNUM FROM T_KVX_ROOM WHERE ID = '000002'"_s),
              QStringList({u"NULL"_s}));
    ASSERT_TRUE(db.exec(roomDeleteSql(u"000001"_s)));
    EXPECT_EQ(db.rows(u"SELECT ID, CREDATE FROM T_KVX_ROOM"_s),
              QStringList({u"000002|"_s + kStamp}));
}

// saveRooms writes the rows in list order once the old ones are gone. 梅 gets 000001 on the emptied
// table, 松 keeps 000005, and 竹 then follows the largest ID, becoming 000006.
TEST(RoomRows, ASaveReplacesTheRoomsAndNumbersTheNewOnesInOrder) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(roomInsertSql({}, u"000009"_s, kStamp))); // gone with the save
    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    const auto numbered = saveRooms(transaction,
                                    {{{}, u"梅"_s, {}, {}, {}},
                                     {u"000005"_s, u"松"_s, {}, u"2"_s, {}},
                                     {{}, u"竹"_s, {}, {}, {}}},
                                    kStamp);
    ASSERT_TRUE(transaction.commit());
    // The result pairs each new row's list index with the number it got. 松 came with its own ID,
    // so it is not listed.
    ASSERT_TRUE(numbered);
    EXPECT_EQ(*numbered,
              (QList<std::pair<qsizetype, QString>>{{0, u"000001"_s}, {2, u"000006"_s}}));
    EXPECT_EQ(db.rows(u"SELECT ID, ROOMNAME FROM T_KVX_ROOM ORDER BY ID"_s),
              QStringList({u"000001|梅"_s, u"000005|松"_s, u"000006|竹"_s}));
}

} // namespace
} // namespace kvx
