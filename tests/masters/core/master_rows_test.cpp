// The widget-free rules of the master windows: numbering of new charge items, the
// whole-number test of key and amount cells, and the usage-class save statements.
#include "masters/charge_item_rows.h"
#include "masters/usage_class_rows.h"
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

} // namespace
} // namespace kvx
