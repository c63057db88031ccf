// The statements of a day's bulk print: every open receipt of the stays leaving that day, in
// guest and check-in order, each as its own statement prints it, with the stays, their lines
// and their guests read once for the day however many stays and receipts there are.
#include "jetdb/connection.h"
#include "stays/receipt_issue.h"
#include "stays/statement.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvx {
namespace {

// The statements run on the session's file, by the tables they read.
class StatementCounter {
public:
    StatementCounter() {
        sqlite3_trace_v2(G_DB->connection()->handle(), SQLITE_TRACE_STMT, &StatementCounter::seen,
                         this);
    }
    ~StatementCounter() { sqlite3_trace_v2(G_DB->connection()->handle(), 0, nullptr, nullptr); }
    int reading(const QString& table) const { return m_reads.value(table); }

private:
    static int seen(unsigned, void* self, void* statement, void*) {
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        static const QRegularExpression from(QStringLiteral("\\b(?:FROM|JOIN)\\s+(T_[A-Z_]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const QRegularExpressionMatch& m : from.globalMatch(sql))
            ++static_cast<StatementCounter*>(self)->m_reads[m.captured(1).toUpper()];
        return 0;
    }
    QHash<QString, int> m_reads;
};

QString cellsText(const Statement& statement) {
    QString text;
    for (const SheetCells& sheet : StatementSheets(statement, true)) {
        for (const CellWrite& cell : sheet)
            text += cell.address + u'\t' + cell.value.toString() + u'\n';
    }
    return text;
}

TEST(DayStatements, EveryOpenReceiptOfTheDayFromOneReadOfEachTable) {
    test::TestDatabase db;
    test::ScriptedMessages messages;
    SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR"); // the templates
    for (int guest = 1; guest <= 6; ++guest) {
        const QString id = QStringLiteral("%1").arg(guest, 6, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('%1', "
                               "'客%1', '様')")
                    .arg(id));
        // Guest 6 leaves another day; guest 5's lines are all issued already.
        const QString out =
            guest == 6 ? QStringLiteral("2026/12/15") : QStringLiteral("2026/12/14");
        db.exec(QStringLiteral("INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, "
                               "NINZU2, SOKYAKU, RYOSYUNM2) VALUES ('%1', #2026/12/12#, 2, #%2#, "
                               "2, 0, 1, '会社%1')")
                    .arg(id, out));
        for (int receipt = 1; receipt <= 2; ++receipt) {
            db.exec(QStringLiteral("INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, "
                                   "KAMOKU, TANKA, SURYO, RYOSYUNO, RYOSYUDT) VALUES ('%1', "
                                   "#2026/12/12#, #%2#, '%3', %4, '000001', %5, 2, %4, %6)")
                        .arg(id, out, receipt == 1 ? QStringLiteral("1") : QStringLiteral("2"))
                        .arg(receipt)
                        .arg(1000 * guest + receipt)
                        .arg(guest == 5 ? QStringLiteral("#2026/12/13#") : QStringLiteral("NULL")));
        }
    }
    QList<Statement> one;
    for (const char* guest : {"000001", "000002", "000003", "000004"}) {
        const StayKey key{QString::fromLatin1(guest), QDate(2026, 12, 12), QDate(2026, 12, 14)};
        for (int receipt : {1, 2})
            one.append(ComputeStatement(key, receipt).value_or(Statement()));
    }
    std::optional<QList<Statement>> day;
    StatementCounter counter;
    day = DayStatements(QDate(2026, 12, 14));
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), one.size());
    for (qsizetype i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(day->at(i).stay, one.at(i).stay);
        EXPECT_EQ(day->at(i).receipt, one.at(i).receipt);
        EXPECT_EQ(day->at(i).addressee, one.at(i).addressee);
        EXPECT_EQ(day->at(i).bill.grandTotal, one.at(i).bill.grandTotal);
        EXPECT_EQ(cellsText(day->at(i)), cellsText(one.at(i)));
    }
    EXPECT_EQ(day->at(1).addressee, QStringLiteral("会社000001"));
    for (const char* table :
         {"T_KVX_RIYOU", "T_KVX_MEISAI", "T_KVX_USER", "T_KVX_ENV", "T_KVX_HOTEL", "T_KVX_INVOICE"})
        EXPECT_EQ(counter.reading(QString::fromLatin1(table)), 1) << table;
}

} // namespace
} // namespace kvx
