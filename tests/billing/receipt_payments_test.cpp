// How a receipt is paid: the payment text of the command line, and the payment settled
// against the receipt's total — one method takes it all, a split must add up to it.
#include "billing/receipt_payments.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

// "現金" or "現金:30000,クレジットカード:33140" as settled, or the message.
QString outcome(const QString& text, qint64 total) {
    // Parsing and settling each return either the choice or a refusal message. The first refusal
    // is returned as it is, and a settled choice is printed as name:yen pairs joined by commas.
    const QList<PaymentMethod> methods = StandardPaymentMethods();
    const auto parsed = ParsePaymentChoice(text, methods);
    if (const QString* refused = std::get_if<QString>(&parsed))
        return *refused;
    const auto settled = SettlePayment(std::get<PaymentChoice>(parsed), yen(total), methods);
    if (const QString* refused = std::get_if<QString>(&settled))
        return *refused;
    QStringList parts;
    for (const PaymentPart& part : std::get<PaymentChoice>(settled))
        parts << part.name + u':' + QString::number(part.amount.value_or(Currency()).roundedYen());
    return parts.join(u',');
}

TEST(ReceiptPayments, ParsedAndSettledAgainstTheTotal) {
    // A digit picks a method by its number, and half-width kana are matched too. One method with
    // no amount takes the whole total. In a split, one part may omit its amount and receives the
    // rest: 63,140 − 30,000 = 33,140. A rest below 1 yen is refused, as 63,140 − 70,000 is. Two
    // parts without amounts, the same method twice, three methods and a fractional or non-numeric
    // amount are each refused.
    const struct {
        const char* text;
        qint64 total;
        const char* expected;
    } cases[] = {
        {"1", 63140, "現金:63140"},
        {"クレジットカード", 63140, "クレジットカード:63140"},
        {"ｸﾚｼﾞｯﾄｶｰﾄﾞ", 100, "クレジットカード:100"}, // half-width kana typed at a terminal
        {"2:63140", 63140, "クレジットカード:63140"},
        {"現金:30000,2:33140", 63140, "現金:30000,クレジットカード:33140"},
        {"現金:30000,2", 63140, "現金:30000,クレジットカード:33140"}, // the rest
        {"現金,2:10000", 63140, "現金:53140,クレジットカード:10000"},
        {"4", 0, "振込・後払い（売掛）:0"},
        {"2:60000", 63140, "支払金額の合計が領収金額（63,140円）と一致しません。"},
        {"現金:30000,2:30000", 63140, "支払金額の合計が領収金額（63,140円）と一致しません。"},
        {"現金:63140,2:0", 63140, "分割する支払の金額は1円以上で入力してください。"},
        {"現金:70000,2", 63140, "分割する支払の金額は1円以上で入力してください。"},
        {"現金,2", 63140, "分割する支払の金額を入力してください。"},
        {"1:100,1:200", 300, "分割する支払方法は別々のものを選んでください。"},
        {"1,2,3", 300, "支払方法は2つまでです。"},
        {"小切手", 300, "支払方法「小切手」はありません。"},
        {"9", 300, "支払方法「9」はありません。"},
        {"", 300, "支払方法「」はありません。"},
        {"現金:1.5", 300, "支払金額「1.5」は円単位の整数で入力してください。"},
        {"現金:abc", 300, "支払金額「abc」は円単位の整数で入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcome(QString::fromUtf8(c.text), c.total), QString::fromUtf8(c.expected));
    }
}

TEST(ReceiptPayments, NoChoiceIsCashAndTheTextListsASplitWithItsAmounts) {
    // An empty choice settles as cash for the whole total. The text of a single method gives its
    // name alone, while a split lists each amount grouped by thousands.
    const auto settled = SettlePayment({}, yen(1540), StandardPaymentMethods());
    ASSERT_TRUE(std::holds_alternative<PaymentChoice>(settled));
    const PaymentChoice cash = std::get<PaymentChoice>(settled);
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash.first().method, kCashMethod);
    EXPECT_EQ(PaymentText(cash), QStringLiteral("現金"));
    EXPECT_EQ(PaymentText({{1, QStringLiteral("現金"), yen(30000)},
                           {2, QStringLiteral("クレジットカード"), yen(33140)}}),
              QStringLiteral("現金 30,000／クレジットカード 33,140"));
}

} // namespace
} // namespace kvx
