// The registration card of a party of three: its cells, and the PDF LibreOffice makes of them.
#include "register/register_rows.h"
#include "register/registration_card.h"
#include "register_fixture.h"
#include "reports/report_printing.h"
#include "support/pdf_text.h"
#include "zulcom/session_state.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class RegistrationCard : public ::testing::Test, public test::RegisterFixture {};

TEST_F(RegistrationCard, ListsEachPersonOfTheStayWithTheForeignGuestsPassport) {
    db.exec(u"DELETE FROM T_KVX_HOTEL"_qs);
    db.exec(u"INSERT INTO T_KVX_HOTEL (NAME) VALUES ('湯元 花月旅館')"_qs);
    const StayKey stay = saveStay(QDate(2026, 12, 12), QDate(2026, 12, 14), u"000001"_qs);
    addCompanions(stay);
    const SheetCells cells = ReadRegistrationCard(stay).value();
    QStringList written;
    for (const CellWrite& cell : cells)
        written << cell.address + u'=' + cellValueText(cell.value);
    EXPECT_EQ(written, (QStringList{u"A2=湯元 花月旅館"_qs,
                                    u"C4=2026/12/12"_qs,
                                    u"F4=2026/12/14"_qs,
                                    u"C5=萩の間"_qs,
                                    u"F5=3名"_qs,
                                    u"A9=1"_qs,
                                    u"B9=山田　太郎"_qs,
                                    u"C9=ヤマダタロウ"_qs,
                                    u"D9=〒100-0001 東京都千代田区千代田1-1 山田ビル3F"_qs,
                                    u"E9=03-1234-5678 / taro@example.jp"_qs,
                                    u"A10=2"_qs,
                                    u"B10=山田　花子"_qs,
                                    u"C10=ヤマダハナコ"_qs,
                                    u"D10=〒100-0001 東京都千代田区千代田1-1"_qs,
                                    u"E10=090-1111-2222"_qs,
                                    u"A11=3"_qs,
                                    u"B11=SMITH　JOHN"_qs,
                                    u"C11="_qs,
                                    u"D11=1 Main St, Springfield, IL, USA"_qs,
                                    u"E11=john@example.com"_qs,
                                    u"F11=アメリカ合衆国"_qs,
                                    u"G11=X12345678"_qs}));

    // The card as printed, from the template the build writes.
    SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR") + u'/';
    const QString pdf = db.dir().file(u"card.pdf"_qs);
    ASSERT_EQ(printReportSheet(kRegistrationCardTemplate, {cells, QString()},
                               PrintTarget{QString(), pdf}),
              PrintOutcome::Printed)
        << messages.texts().join(u'\n').toStdString();
    const QString text = test::pdfText(pdf);
    for (const QString& shown :
         {u"宿泊カードREGISTRATIONCARD"_qs, u"湯元花月旅館"_qs, u"山田太郎"_qs, u"SMITHJOHN"_qs,
          u"アメリカ合衆国"_qs, u"X12345678"_qs, u"ご署名"_qs, u"Signature"_qs})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
}

TEST_F(RegistrationCard, APartyLargerThanTheCardIsToldBelowTheLines) {
    const StayKey stay = saveStay(QDate(2026, 12, 12), QDate(2026, 12, 13));
    QList<RegisterPerson> persons;
    for (int i = 0; i < kCardLines + 2; ++i)
        persons << japaneseCompanion();
    ASSERT_TRUE(SaveRegister(stay, persons));
    const SheetCells cells = ReadRegistrationCard(stay).value();
    EXPECT_EQ(cells.last().address, u"A21"_qs);
    EXPECT_EQ(cellValueText(cells.last().value),
              u"ほか2名は宿泊者名簿に記載 / 2 more in the register"_qs);
    EXPECT_EQ(cells.at(cells.size() - 2).address, u"E20"_qs) << "twelve lines, rows 9 to 20";
}

} // namespace
} // namespace kvx
