// The receipt register guarding itself, on the file and on the server: the console cannot
// change or take out a register row, its details or the counter (voiding once and a stay's
// date move still work), and what is done behind kvx's back — the guards dropped, as the
// sqlite3 shell or psql can — is named by the chain check, row by row.
#include "stays/receipt_chain.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_register.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::DatabaseHost;

// The chain check's texts for a row that is gone and for a row whose content no longer matches.
const QString kMissing = QStringLiteral("控えの行がありません（削除された可能性があります）");
const QString kChanged =
    QStringLiteral("控えの内容が発行時と一致しません（書き換えられた可能性があります）");

// Runs on a file database and on a server; each test starts with x.pdf in the archive and four
// receipts issued the normal way, serials 1 to 4 with totals 1,000 to 4,000.
class RegisterGuard : public ::testing::TestWithParam<DatabaseHost> {
protected:
    RegisterGuard() : db(true, GetParam()), previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        QDir().mkpath(ReceiptArchiveFolder());
        QFile pdf(ReceiptArchiveFolder() + QStringLiteral("/x.pdf"));
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF kept");
        pdf.close();
        // The hash of the bytes just written, so every registered row matches its PDF.
        sha256 = FileSha256(pdf.fileName());
        for (int i = 0; i < 4; ++i)
            issueOne(1000 * (i + 1));
    }
    ~RegisterGuard() override { setAppFolder(previousFolder); }

    // A receipt registered, paid and chained as an issue does (its PDF made beforehand).
    void issueOne(int yen) {
        // A failing ASSERT returns only from this helper, not from the test.
        SaveTransaction transaction;
        ASSERT_TRUE(transaction.begin());
        // The serial is reserved in the same transaction that registers the receipt, so a failure
        // before commit gives it back.
        const std::optional<qint64> serial = ReserveReceiptSerials(transaction, 1);
        ASSERT_TRUE(serial);
        Statement s;
        s.stay = {QStringLiteral("000001"), QDate(2026, 12, 1), QDate(2026, 12, 2)};
        s.receipt = 1;
        s.serial = *serial;
        s.addressee = QStringLiteral("山田");
        s.bill.grandTotal = Currency::fromYen(yen);
        BillLine line;
        line.itemId = QStringLiteral("000001");
        line.price = line.amount = Currency::fromYen(yen);
        line.quantity = Currency::fromYen(1);
        line.lineNo = 1;
        s.lines = {line};
        s.payment = {PaymentPart{kCashMethod, QStringLiteral("現金"), Currency::fromYen(yen)}};
        // A fixed issue time keeps the registered rows the same in every run.
        ASSERT_TRUE(RegisterReceipts(transaction, {s}, QStringLiteral("x.pdf"), sha256,
                                     QDateTime(QDate(2026, 12, 2), QTime(10, 0, 0))));
        ASSERT_TRUE(transaction.commit());
    }
    // Every row of the register, counter, line and payment tables, to show that refused statements
    // changed nothing.
    QStringList snapshot() {
        QStringList all;
        for (const char* table :
             {"T_KVX_RECEIPT", "T_KVX_RECEIPTNO", "T_KVX_RECEIPTLINE", "T_KVX_PAYMENT"})
            all += db.rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
        return all;
    }
    // An empty optional, a check that could not run, becomes "?" so it matches no expected list.
    QStringList breaks() { return RegisterBreaks().value_or(QStringList{QStringLiteral("?")}); }
    // The form of one reported break: serial text, tab, message.
    QString at(qint64 serial, const QString& what) {
        return ReceiptSerialText(serial) + u'\t' + what;
    }
    // What the sqlite3 shell or psql can do: the guards dropped.
    void dropGuards() {
        DbError error;
        // The native connection runs the SQL as written, past db.exec.
        jetdb::Connection& connection = *G_DB->connection();
        // On the server each of the six guarded tables has one trigger named kvx_guard, dropped by
        // table; on the file the triggers are found by name in sqlite_master.
        if (GetParam() == DatabaseHost::Server) {
            for (const char* table :
                 {"t_kvx_receipt", "t_kvx_receiptno", "t_kvx_payment", "t_kvx_receiptline",
                  "t_kvx_receiptbath", "t_kvx_receiptsyuku"})
                ASSERT_TRUE(connection.runNative(QStringLiteral("DROP TRIGGER kvx_guard ON ") +
                                                     QString::fromLatin1(table),
                                                 error))
                    << error.description.toStdString();
            return;
        }
        const QStringList names = db.rows(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kvx_guard_%'"));
        // The file database must have had guards, or the cases below would prove nothing.
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names)
            ASSERT_TRUE(connection.runNative(QStringLiteral("DROP TRIGGER ") + name, error));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    QString previousFolder;
    QString sha256;
};

TEST_P(RegisterGuard, TheConsoleCannotChangeTheRegisterButVoidingAndMovesStillWork) {
    // The four issued receipts start with no breaks.
    ASSERT_EQ(breaks(), QStringList());
    const QStringList before = snapshot();
    for (const char* sql : {
             "DELETE FROM T_KVX_RECEIPT WHERE SERIALNO = 2",
             "UPDATE T_KVX_RECEIPT SET TOTAL = 1 WHERE SERIALNO = 2",
             "UPDATE T_KVX_RECEIPT SET ADDRESSEE = '佐藤' WHERE SERIALNO = 2",
             "UPDATE T_KVX_RECEIPT SET SERIALNO = 9 WHERE SERIALNO = 4",
             "UPDATE T_KVX_RECEIPT SET CHAIN = 'x' WHERE SERIALNO = 2",
             "UPDATE T_KVX_RECEIPTNO SET LASTNO = 1",
             "DELETE FROM T_KVX_RECEIPTNO",
             "DELETE FROM T_KVX_PAYMENT WHERE SERIALNO = 2",
             "UPDATE T_KVX_PAYMENT SET AMOUNT = 1",
             "UPDATE T_KVX_RECEIPTLINE SET TANKA = 0",
             "DELETE FROM T_KVX_RECEIPTLINE",
         }) {
        // Each statement must be refused: deletes, rewriting total, addressee, serial or chain,
        // setting the counter back or removing it, and changing payments or lines.
        EXPECT_FALSE(db.exec(QString::fromUtf8(sql))) << sql;
    }
    // Rows unchanged, so no refused statement left part of its work behind.
    EXPECT_EQ(snapshot(), before);

    // Voided once, with who did it; then neither voided again nor brought back.
    EXPECT_TRUE(db.exec(
        QStringLiteral("UPDATE T_KVX_RECEIPT SET VOIDED = #2026/12/03 09:00:00#, VOIDSTAFF = 'A' "
                       "WHERE SERIALNO = 3")));
    // A second void is refused, as is clearing VOIDED.
    EXPECT_FALSE(db.exec(QStringLiteral(
        "UPDATE T_KVX_RECEIPT SET VOIDED = #2026/12/04 09:00:00# WHERE SERIALNO = 3")));
    EXPECT_FALSE(
        db.exec(QStringLiteral("UPDATE T_KVX_RECEIPT SET VOIDED = NULL WHERE SERIALNO = 3")));
    // The stay's dates moved: its receipts follow.
    EXPECT_TRUE(db.exec(
        QStringLiteral("UPDATE T_KVX_RECEIPT SET CKIDATE = #2026/12/05#, CKODATE = #2026/12/06#")));
    // The counter goes on.
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE T_KVX_RECEIPTNO SET LASTNO = LASTNO + 0")));
    // The void, the moved dates and the counter update are not reported as breaks.
    EXPECT_EQ(breaks(), QStringList());
}

TEST_P(RegisterGuard, WhatIsDoneBehindKvxsBackIsNamedRowByRow) {
    // With every guard gone, each case's statement goes through.
    dropGuards();
    // Taking out serial 2, or emptying its chain value, also names serial 3 as changed; the last
    // row taken out is named though no row follows it; a changed payment names its receipt; a
    // counter set back to 2 under serial 4 is named at 2 with only the first line of the counter
    // message.
    const struct {
        const char* what;
        const char* sql;
        QStringList named;
    } cases[] = {
        {"a row taken out",
         "DELETE FROM T_KVX_RECEIPT WHERE SERIALNO = 2",
         {at(2, kMissing), at(3, kChanged)}},
        {"the last row taken out",
         "DELETE FROM T_KVX_RECEIPT WHERE SERIALNO = 4",
         {at(4, kMissing)}},
        {"a total changed",
         "UPDATE T_KVX_RECEIPT SET TOTAL = 1 WHERE SERIALNO = 3",
         {at(3, kChanged)}},
        {"a payment changed",
         "UPDATE T_KVX_PAYMENT SET METHOD = 2 WHERE SERIALNO = 1",
         {at(1, kChanged)}},
        {"the chain value taken out",
         "UPDATE T_KVX_RECEIPT SET CHAIN = NULL WHERE SERIALNO = 2",
         {at(2, QStringLiteral("控えに連鎖の値がありません（書き換えられた可能性があります）")),
          at(3, kChanged)}},
        {"the counter set back",
         "UPDATE T_KVX_RECEIPTNO SET LASTNO = 2",
         {at(2, CounterBehindMessage(2, 4).section(u'\n', 0, 0))}},
    };
    // Each case is rolled back afterwards, so each starts from the four intact receipts.
    for (const auto& c : cases) {
        SaveTransaction transaction;
        ASSERT_TRUE(transaction.begin());
        ASSERT_TRUE(db.exec(QString::fromUtf8(c.sql))) << c.what;
        // The check runs inside the open transaction and sees the changed rows.
        EXPECT_EQ(breaks(), c.named) << c.what;
        transaction.rollback();
    }
    // With a serial missing, a new receipt never takes it again.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM T_KVX_RECEIPT WHERE SERIALNO = 4")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM T_KVX_RECEIPTNO")));
    // The new receipt is expected at 5, not 4: the serial that went missing is not given again.
    issueOne(500);
    // Only serials above 3 are selected, so the single row left is the new one.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT SERIALNO, TOTAL FROM T_KVX_RECEIPT WHERE SERIALNO > 3")),
        QStringList{QStringLiteral("5|500")})
        << "the counter made again after the highest serial the register still names";
}

// Every test above runs once per host, named File and Server.
INSTANTIATE_TEST_SUITE_P(Hosts, RegisterGuard,
                         ::testing::Values(DatabaseHost::File, DatabaseHost::Server),
                         [](const auto& info) {
                             return info.param == DatabaseHost::File ? "File" : "Server";
                         });

} // namespace
} // namespace kvx
