// The widget-free rules of the master windows: numbering of new charge items, the
// whole-number test of key and amount cells, the usage-class save statements and the limits
// of the environment settings.
#include "masters/charge_item_rows.h"
#include "masters/environment_settings.h"
#include "masters/usage_class_rows.h"
#include "support/test_database.h"
#include "zulcom/record_queries.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

TEST(ChargeItemNumbers, NextAfterTheLargestOfTheClass) {
    const struct {
        QString maxId;
        QString next;
    } cases[] = {
        {{}, u"000001"_s}, // an empty class: MAX(ID) is Null
        {u"000007"_s, u"000008"_s}, {u"000099"_s, u"000100"_s},
        {u"12ab"_s, u"000013"_s}, // leading digits, as Val reads them
        {u"ABC"_s, u"000001"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextChargeItemId(c.maxId), c.next) << c.maxId.toStdString();
}

TEST(WholeNumbers, DigitsWithinTheLongRangeOnly) {
    for (const QString& text : {u"0"_s, u"12"_s, u"-3"_s, u" 7 "_s, u"2147483647"_s})
        EXPECT_TRUE(isWholeNumber(text)) << text.toStdString();
    for (const QString& text :
         {u""_s, u"-"_s, u"1.5"_s, u"1,000"_s, u"abc"_s, u"1e3"_s, u"2147483648"_s, u"１２"_s})
        EXPECT_FALSE(isWholeNumber(text)) << text.toStdString();
}

TEST(UsageClassStatements, TheTableIsReplacedByTheRowsWithAnId) {
    const QList<UsageClassRow> rows = {
        {u"0"_s, u"0"_s, u"一般'宿泊"_s, u"0"_s, u"5999"_s, u"75"_s},
        {{}, u"1"_s, u"no ID"_s, u"1"_s, u"2"_s, u"3"_s},
    };
    EXPECT_EQ(usageClassSaveStatements(rows),
              QStringList(
                  {u"DELETE FROM T_KVX_SOKYAKU "_s,
                   u"INSERT INTO T_KVX_SOKYAKU VALUES ('0','0','一般''宿泊','0','5999','75')"_s}));
}

TEST(UsageClassStatements, ASaveIsReadBackByIdAsStored) {
    test::TestDatabase db;
    const QList<UsageClassRow> rows = {
        {u"1"_s, u"0"_s, u"団体"_s, u"0"_s, u"9999"_s, u"150"_s},
        {u"0"_s, u"0"_s, u"一般'宿泊"_s, u"0"_s, u"5999"_s, u"75"_s},
    };
    for (const QString& sql : usageClassSaveStatements(rows))
        ASSERT_TRUE(db.exec(sql)) << sql.toStdString();
    QStringList stored;
    const QList<UsageClassRow> storedRows = storedUsageClassRows().value();
    for (const UsageClassRow& row : storedRows)
        stored << QStringList{row.id, row.subId, row.name, row.lower, row.upper, row.bathTax}.join(
            u'|');
    EXPECT_EQ(stored, QStringList({u"0|0|一般'宿泊|0|5999|75"_s, u"1|0|団体|0|9999|150"_s}));
}

// Rates and the bath tax are held to their limits as written, to the last decimal.
TEST(EnvironmentLimits, RatesAndAmountAreComparedExactly) {
    const QString taxRate = u"消費税率には0～99.99の数値を入力して下さい。"_s;
    const QString service = u"サービス料(%)には0～100の数値を入力して下さい。"_s;
    const QString bathTax = u"入湯税額には0～99,999の整数を入力して下さい。"_s;
    const QString reduced = u"軽減税率には0～99.99の数値を入力して下さい。"_s;
    const struct {
        QString EnvironmentRow::*cell;
        QString text;
        QString problem;
    } cases[] = {
        {&EnvironmentRow::taxRate, u"99.99"_s, {}},
        {&EnvironmentRow::taxRate, u"99.990000"_s, {}},
        {&EnvironmentRow::taxRate, u"99.99001"_s, taxRate},
        {&EnvironmentRow::taxRate, u"99.9900000000000000001"_s, taxRate},
        {&EnvironmentRow::taxRate, u"8.000001"_s, {}},
        {&EnvironmentRow::taxRate, u"100"_s, taxRate},
        {&EnvironmentRow::serviceRate, u"100"_s, {}},
        {&EnvironmentRow::serviceRate, u"100.00001"_s, service},
        {&EnvironmentRow::serviceRate, u"10%"_s, service},
        {&EnvironmentRow::bathTax, u"99999"_s, {}},
        {&EnvironmentRow::bathTax, u"100000"_s, bathTax},
        {&EnvironmentRow::bathTax, u"99999999999999999999"_s, bathTax},
        {&EnvironmentRow::reducedRate, u"8"_s, {}},
        {&EnvironmentRow::reducedRate, u"99.99000000001"_s, reduced},
    };
    for (const auto& c : cases) {
        EnvironmentRow row{{}, {}, {}, 0, 0, 0, 0, {}};
        row.*c.cell = c.text;
        EXPECT_EQ(environmentSaveProblem(row), c.problem) << c.text.toStdString();
    }
}

} // namespace
} // namespace kvx
