// The guest list's cells, read back from the saved workbook with its frame.
#include "guests/guest_fixture.h"
#include "guests/guest_list_sheet.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/worksheet.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

class GuestListSheetTest : public ::testing::Test {
protected:
    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(GuestListSheetTest, EveryGuestInIdOrderFramedFromA1ToN) {
    test::addGuest(db, u"000002"_qs, u"山本"_qs, u"花子"_qs, u"ヤマモトハナコ"_qs, u"06-1"_qs, 0);
    test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs, u"ヤマダタロウ"_qs, u"03-1"_qs, 1);
    db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, TELNO) VALUES ('000003', '鈴木', "
            "NULL, '090')"_qs);
    test::addStay(db, u"000001"_qs, u"2024/02/10"_qs, u"2024/02/12"_qs);
    test::addStay(db, u"000001"_qs, u"2023/02/10"_qs, u"2023/02/12"_qs);

    const std::optional<GuestListSheet> sheet = ReadGuestList();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->guests, 3);
    EXPECT_EQ(GuestListFrame(sheet->guests), u"A1:N4"_qs);
    ASSERT_EQ(sheet->cells.size(), 14 * 4);
    EXPECT_EQ(sheet->cells.first().address, u"A1"_qs);
    EXPECT_EQ(sheet->cells.last().address, u"N4"_qs);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"顧客一覧表.xlsx"_qs);
    NewWorkbook book;
    FillGuestListBook(book, *sheet);
    ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();
    Workbook reopened;
    ASSERT_TRUE(reopened.open(path));
    const Worksheet& s = *reopened.activeSheet();
    auto rowText = [&](int row) {
        QStringList texts;
        for (QChar col = u'A'; col <= u'N'; col = QChar(col.unicode() + 1)) {
            const CellContent cell = s.cell(QString(col) + QString::number(row));
            texts << (cell.isDate ? cell.date().toString(u"yyyy/MM/dd"_qs) : cell.text);
        }
        return texts.join(u'|');
    };
    EXPECT_EQ(rowText(1), u"ID|顧客氏名|顧客カナ名|郵便番号|住所１|住所２|住所３|電話番号|FAX番号|"
                          "携帯番号|ﾒｰﾙｱﾄﾞﾚｽ1|ﾒｰﾙｱﾄﾞﾚｽ2|DM発行|最終利用日"_qs);
    EXPECT_EQ(rowText(2),
              u"000001|山田太郎|ヤマダタロウ|100-0005|東京都|千代田区丸の内|1-1|03-1|||||"
              "可|2024/02/10"_qs);
    EXPECT_EQ(rowText(3),
              u"000002|山本花子|ヤマモトハナコ|100-0005|東京都|千代田区丸の内|1-1|06-1|||||"
              "不可|"_qs);
    EXPECT_EQ(rowText(4), u"000003|鈴木||||||090|||||不可|"_qs);
    const CellBorders thin{u"thin"_qs, u"thin"_qs, u"thin"_qs, u"thin"_qs};
    for (const char16_t* inside : {u"A1", u"N1", u"C4", u"N4"})
        EXPECT_EQ(s.borders(inside), thin) << QString::fromUtf16(inside).toStdString();
    for (const char16_t* outside : {u"O1", u"A5", u"N5"})
        EXPECT_EQ(s.borders(outside), CellBorders()) << QString::fromUtf16(outside).toStdString();
}

TEST_F(GuestListSheetTest, NoGuestsMeansNoRows) {
    const std::optional<GuestListSheet> sheet = ReadGuestList();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->guests, 0);
}

} // namespace
} // namespace kvx
