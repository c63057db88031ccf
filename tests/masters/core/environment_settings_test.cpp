// The environment settings without a window: a save read back from a real database, the
// reduced rate kept beside the inn's registration number, and no row at all.
#include "masters/environment_settings.h"
#include "support/test_database.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

bool save(const EnvironmentRow& row) {
    SaveTransaction transaction;
    return transaction.begin() && saveEnvironment(transaction, row) && transaction.commit();
}

TEST(EnvironmentSettings, ASaveIsReadBackAsStored) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_INVOICE (TOROKUNO) VALUES ('T3500100012346')"_s));
    const struct {
        EnvironmentRow saved;
        EnvironmentRow read;
        QString reducedRate;
    } cases[] = {
        {{u"10"_s, u"5"_s, u"150"_s, 1, 0, 1, 1, u"8"_s},
         {u"10"_s, u"5"_s, u"150"_s, 1, 0, 1, 1, {}},
         u"8"_s},
        {{u"9.75"_s, u"0"_s, u"0"_s, 0, 1, 0, 0, u"6.5"_s},
         {u"9.75"_s, u"0"_s, u"0"_s, 0, 1, 0, 0, {}},
         u"6.5"_s},
        // No paper chosen is stored as chosen; an empty reduced rate reads as the default.
        {{u"10"_s, u"10"_s, u"100"_s, 0, 0, 0, -1, {}},
         {u"10"_s, u"10"_s, u"100"_s, 0, 0, 0, -1, {}},
         u"8"_s},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(save(c.saved));
        const std::optional<EnvironmentRow> row = storedEnvironmentRow();
        ASSERT_TRUE(row);
        const auto cells = [](const EnvironmentRow& r) {
            return QStringList{r.taxRate,
                               r.serviceRate,
                               r.bathTax,
                               QString::number(r.bathTaxPersons),
                               QString::number(r.bathTaxPer),
                               QString::number(r.receiptName),
                               QString::number(r.paper),
                               r.reducedRate};
        };
        EXPECT_EQ(cells(*row), cells(c.read));
        EXPECT_EQ(storedReducedRate(), c.reducedRate);
        EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_ENV"_s), QStringList({u"1"_s}));
    }
    EXPECT_EQ(db.rows(u"SELECT TOROKUNO FROM T_KVX_INVOICE"_s), QStringList({u"T3500100012346"_s}));

    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_ENV"_s));
    EXPECT_EQ(storedEnvironmentRow(), std::nullopt);
}

} // namespace
} // namespace kvx
