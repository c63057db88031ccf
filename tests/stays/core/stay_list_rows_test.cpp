// The stay list's rows: which stays cover a date, and each stay's receipt state from its
// own lines.
#include "stays/stay_list_rows.h"
#include "support/stay_rows.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Receipt state comes only from the two counts. Unreceipted lines make a stay Open (3/0) or Partly
// (3/2), depending on whether any line is receipted. Only a stay with receipted lines and no open
// ones is Settled (0/2). A stay with no lines at all (0/0) counts as Open, not Settled.
TEST(StayListTexts, ReceiptStatesTransportPickUpAndEraDates) {
    const struct {
        qint64 open;
        qint64 receipted;
        ReceiptState state;
        const char16_t* text;
    } states[] = {
        {3, 0, ReceiptState::Open, u"　未　"},
        {3, 2, ReceiptState::Partly, u"一部済"},
        {0, 2, ReceiptState::Settled, u"　済　"},
        {0, 0, ReceiptState::Open, u"　未　"},
    };
    for (const auto& t : states) {
        EXPECT_EQ(receiptStateOf(t.open, t.receipted), t.state) << t.open << "/" << t.receipted;
        EXPECT_EQ(receiptStateText(t.state), QString::fromUtf16(t.text));
    }
    // The loop runs from -1 to 4, so it also probes one code below and one above the four listed.
    // QStringList::value gives an empty QString there, which means transportText must return empty
    // text for unknown codes.
    const QStringList transports{u"車"_qs, u"電車"_qs, u"バス"_qs, u"その他"_qs};
    for (int i = -1; i <= 4; ++i)
        EXPECT_EQ(transportText(i), transports.value(i)) << i;
    // Pick-up has two codes: 0 is 不要 and 1 is 要. Every other value, including -1, shows as empty
    // text.
    EXPECT_EQ(pickUpText(0), u"不要"_qs);
    EXPECT_EQ(pickUpText(1), u"要"_qs);
    EXPECT_EQ(pickUpText(2), QString());
    EXPECT_EQ(pickUpText(-1), QString());

    // These dates sit on each era change, and the first day of an era is year 1, not 0. 2019/04/30
    // is still 平成31年 and 2019/05/01 is 令和1年. Likewise 1989/01/07 is 昭和64年 and 1989/01/08 is 平成1年.
    const struct {
        QDate date;
        const char16_t* text;
    } eras[] = {
        {QDate(2026, 12, 12), u"令和8年12月12日"}, {QDate(2019, 5, 1), u"令和1年5月1日"},
        {QDate(2019, 4, 30), u"平成31年4月30日"},  {QDate(1989, 1, 8), u"平成1年1月8日"},
        {QDate(1989, 1, 7), u"昭和64年1月7日"},
    };
    for (const auto& t : eras)
        EXPECT_EQ(eraDateText(t.date), QString::fromUtf16(t.text));
}

// 5 March 2026: one guest checks out of a settled stay and into a new one; another is in
// the middle of a partly receipted stay; a third has no lines yet and no given name.
class StayListRowsTest : public ::testing::Test {
protected:
    StayListRowsTest() {
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        test::addGuest(db, u"000002"_qs, u"佐藤"_qs, std::nullopt);
        test::addGuest(db, u"000003"_qs, u"鈴木"_qs, u"花子"_qs);
        // The first stay's line carries a trailing date and the second stay's identical line does
        // not. The expected rows show the first stay as settled and the second as open, so that
        // trailing date is what makes a line receipted.
        test::addStay(db, test::StayRow(u"000001"_qs, u"2026/03/01"_qs, u"2026/03/05"_qs, 4)
                              .travel(1, 1, u"駅"_qs));
        test::addLine(db, u"000001"_qs, u"2026/03/01"_qs, u"2026/03/05"_qs, 1, 12000, 1,
                      u"2026/03/05"_qs);
        test::addStay(db, test::StayRow(u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, 2));
        test::addLine(db, u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, 1, 12000, 1);
        // 000003 has one line with the trailing date and one without, which is the 3/2-style mix
        // that reads as 一部済.
        test::addStay(db, test::StayRow(u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 2)
                              .party(1, 2)
                              .travel(2, 0));
        test::addLine(db, u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 1, 9000, 1,
                      u"2026/03/04"_qs);
        test::addLine(db, u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 2, 500, 2);
        // travel(7, 5) uses a transport and a pick-up code outside the known ranges, so both cells
        // show empty for this day use.
        test::addStay(
            db, test::StayRow(u"000002"_qs, u"2026/03/05"_qs, u"2026/03/05"_qs, 0).travel(7, 5));
        test::addStay(db, test::StayRow(u"000002"_qs, u"2026/03/06"_qs, u"2026/03/07"_qs, 1));
    }

    // Each loaded row becomes its display cells joined by '|'. A failed load falls back to an
    // empty list and so looks the same as a date with no stays.
    static QStringList shown(QDate date) {
        QStringList out;
        for (const StayListRow& row : loadStayList(date).value_or(QList<StayListRow>()))
            out << stayListCells(row).join(u'|');
        return out;
    }

    test::TestDatabase db;
};

// A stay covers a date if it checks out that day, checks in that day, spans it, or is a day use on
// it. Rows come in check-in order, and 000001 comes before 000002 when the check-in date is the
// same. Stays built without party() show 2|0 in the counts. Stays built without travel() show
// transport 0 and pick-up 0, that is 車 and 不要. 佐藤 has no given name, so the name cell is the
// surname alone.
TEST_F(StayListRowsTest, EveryStayCoveringTheDateWithItsOwnReceiptState) {
    EXPECT_EQ(shown(QDate(2026, 3, 5)),
              QStringList({
                  u"000001|山田太郎|2026/03/01|2026/03/05|4|2|0|駅|電車|要|　済　||未記入"_qs,
                  u"000003|鈴木花子|2026/03/04|2026/03/06|2|1|2||バス|不要|一部済||未記入"_qs,
                  u"000001|山田太郎|2026/03/05|2026/03/07|2|2|0||車|不要|　未　||未記入"_qs,
                  u"000002|佐藤|2026/03/05|2026/03/05|0|2|0||||　未　||未記入"_qs,
              }));
    // On 7 March both stays checking out that day are still listed. 000003's stay ended on the 6th
    // and does not appear.
    EXPECT_EQ(
        shown(QDate(2026, 3, 7)),
        QStringList({u"000001|山田太郎|2026/03/05|2026/03/07|2|2|0||車|不要|　未　||未記入"_qs,
                     u"000002|佐藤|2026/03/06|2026/03/07|1|2|0||車|不要|　未　||未記入"_qs}));
    // The day after the last check-out and the day before the first check-in both list nothing.
    EXPECT_TRUE(shown(QDate(2026, 3, 8)).isEmpty());
    EXPECT_TRUE(shown(QDate(2026, 2, 28)).isEmpty());
}

TEST_F(StayListRowsTest, AStayIsMarkedWhileItsRegisterLacksAPersonOrAnItem) {
    // The lambda adds one register person to 佐藤's 6–7 March stay with a fixed address. deleted is
    // pasted into the SQL as written, so its default "Null" leaves SAKUJO empty.
    const auto person = [&](const char* id, int lno, const char* name, const char* tel,
                            const char* deleted = "Null") {
        ASSERT_TRUE(db.exec(
            QStringLiteral("INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, "
                           "NAME1, ADRS1, TELNO, SAKUJO) VALUES ('%1', "
                           "#2026/03/06#, #2026/03/07#, %2, '%3', '東京都', '%4', "
                           "%5)")
                .arg(QString::fromUtf8(id))
                .arg(lno)
                .arg(QString::fromUtf8(name), QString::fromUtf8(tel), QString::fromUtf8(deleted))));
    };
    // 佐藤's 6–7 March stay is the last row on 7 March, and section(-1) takes its final cell, the
    // register mark.
    const auto mark = [&] { return shown(QDate(2026, 3, 7)).last().section(u'|', -1); };
    // 佐藤's party of two on the 6th: one line is not enough, two complete lines are.
    person("000002", 1, "佐藤", "03");
    // The stay lists a party of two (2|0), so a single complete person still leaves it marked.
    EXPECT_EQ(mark(), u"未記入"_qs);
    person("000002", 2, "佐藤", "");
    // The second person has an empty phone number, so the register still counts as lacking
    // someone.
    EXPECT_EQ(mark(), u"未記入"_qs) << "no contact";
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEIBO SET TELNO = '03'"_qs));
    // After the update every person has a phone number, and two complete people for a party of two
    // clear the mark to empty text.
    EXPECT_EQ(mark(), QString());
    // Lines kept from a deleted stay of the same dates count for nothing.
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEIBO SET SAKUJO = #2026/03/06# WHERE LNO = 2"_qs));
    EXPECT_EQ(mark(), u"未記入"_qs);
}

TEST_F(StayListRowsTest, AStayWhoseGuestRowIsMissingIsStillListed) {
    // Deleting the guest row does not drop the stay. Its name cell becomes empty while every other
    // cell, including 一部済, is unchanged.
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_USER WHERE ID = '000003'"_qs));
    EXPECT_TRUE(shown(QDate(2026, 3, 4))
                    .contains(u"000003||2026/03/04|2026/03/06|2|1|2||バス|不要|一部済||未記入"_qs));
}

} // namespace
} // namespace kvx
