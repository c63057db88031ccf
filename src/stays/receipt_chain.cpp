/*
 * Computes and checks a hash chain over the receipt register. Each row's value is the SHA-256 of
 * the previous row's stored chain value, a newline, and the row's fields joined by the 0x1F
 * separator, with the payment parts last. ChainReceipt runs inside an open save transaction, reads
 * the row back and stores its value. RegisterBreaks reads every row and payment again and
 * recomputes the chain in serial order. It lists gaps, mismatches, missing values, PDF problems
 * and a counter behind the highest serial.
 */
#include "stays/receipt_chain.h"

#include "stays/receipt_list.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QCryptographicHash>

namespace kvx {

namespace {

// The chain value stored in the row before `serial`, "" when there is none or it has none.
std::optional<QString> previousChain(qint64 serial) {
    // The predecessor is the highest serial below `serial`, so a gap in serial numbers does not
    // stop the chain.
    const std::optional<QList<RegisteredReceipt>> before =
        ReadRegisterRows(QStringLiteral("SERIALNO = (SELECT MAX(B.SERIALNO) FROM T_KVX_RECEIPT B "
                                        "WHERE B.SERIALNO < ") +
                         QString::number(serial) + u')');
    // A failed read gives nullopt, which callers treat as failure rather than as the start of the
    // chain.
    if (!before)
        return std::nullopt;
    return before->isEmpty() ? QString() : before->first().chain;
}

// Formats one report entry as the serial's text, a tab and the message.
QString line(qint64 serial, const QString& text) {
    return ReceiptSerialText(serial) + u'\t' + text;
}

} // namespace

QString ReceiptChainText(const RegisteredReceipt& r, const PaymentChoice& payment) {
    // Changing which fields go in, their order or their text format changes every computed value,
    // so rows chained before the change would no longer match in RegisterBreaks.
    QStringList parts = {QString::number(r.serial),
                         r.issued.toString(Qt::ISODate),
                         r.stay.guestId,
                         QString::number(r.receipt),
                         r.addressee,
                         r.baseStandard.toString(),
                         r.taxStandard.toString(),
                         r.baseReduced.toString(),
                         r.taxReduced.toString(),
                         r.nonTaxable.toString(),
                         r.service.toString(),
                         r.bathTax.toString(),
                         r.lodgingTax.toString(),
                         r.total.toString(),
                         r.pdfName,
                         r.pdfSha256,
                         r.staff,
                         QString::number(r.replaces)};
    // Each payment part adds code:name:amount, with an empty amount when the part has none.
    for (const PaymentPart& part : payment)
        parts << QString::number(part.method) + u':' + part.name + u':' +
                     (part.amount ? part.amount->toString() : QString());
    return parts.join(QChar(0x1f));
}

QString ReceiptChainValue(const QString& previous, const QString& text) {
    // The value is the hex text of the SHA-256 of the UTF-8 bytes of previous + newline + text;
    // previous is empty for the first chained row.
    return QString::fromLatin1(
        QCryptographicHash::hash((previous + u'\n' + text).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

bool ChainReceipt(SaveTransaction& transaction, qint64 serial) {
    const QString condition = QStringLiteral("SERIALNO = ") + QString::number(serial);
    // The row and its payments are read back from the tables, not taken from what the caller just
    // wrote, so the hash covers the content as stored.
    const std::optional<QList<RegisteredReceipt>> rows = ReadRegisterRows(condition);
    const std::optional<QHash<qint64, PaymentChoice>> payments =
        rows ? ReadPayments(condition) : std::nullopt;
    const std::optional<QString> previous = payments ? previousChain(serial) : std::nullopt;
    // Any failed read, or no row with this serial, rolls the transaction back and returns false.
    if (!previous || rows->isEmpty()) {
        transaction.rollback();
        return false;
    }
    const QString value =
        ReceiptChainValue(*previous, ReceiptChainText(rows->first(), payments->value(serial)));
    return transaction.execOne(QStringLiteral("UPDATE T_KVX_RECEIPT SET CHAIN = ") +
                                   ToSqlLiteral(value) + QStringLiteral(" WHERE ") + condition,
                               QStringLiteral("領収書の控えが見つかりません。"));
}

std::optional<QStringList> RegisterBreaks() {
    // Rows, then payments, then the counter are read; the first failure stops the reading and
    // gives nullopt.
    const std::optional<QList<RegisteredReceipt>> rows = ReadRegisterRows(QStringLiteral("1 = 1"));
    const std::optional<QHash<qint64, PaymentChoice>> payments =
        rows ? ReadPayments(QStringLiteral("1 = 1")) : std::nullopt;
    const std::optional<Variant> counter =
        payments ? QueryFirstValue(
                       QStringLiteral("SELECT LASTNO FROM T_KVX_RECEIPTNO WHERE ID = 1"), u"LASTNO")
                 : std::nullopt;
    if (!counter)
        return std::nullopt;
    QStringList breaks;
    // The highest serial is taken from the last row read.
    const qint64 highest = rows->isEmpty() ? 0 : rows->last().serial;
    const qint64 last = counter->isNull() ? 0 : counter->toInt64();
    QString previous;
    bool chained = false;
    // `expected` walks 1, 2, … beside the rows, and each serial skipped before a row is reported
    // missing; for example, rows 1, 2 and 5 report 3 and 4.
    qint64 expected = 1;
    for (const RegisteredReceipt& row : *rows) {
        for (; expected < row.serial; ++expected)
            breaks << line(expected,
                           QStringLiteral("控えの行がありません（削除された可能性があります）"));
        expected = row.serial + 1;
        if (row.chain.isEmpty()) {
            // Rows issued before the chain began have none; after it, each must.
            if (chained)
                breaks << line(row.serial, QStringLiteral("控えに連鎖の値がありません（書き換えら"
                                                          "れた可能性があります）"));
        } else {
            // Once any row has a value, chained stays true, so every later row without a value is
            // reported.
            chained = true;
            // The check uses the previous row's stored value, so a row whose content alone changed
            // breaks at itself, and one whose stored value was rewritten as well breaks at the
            // next row.
            if (row.chain !=
                ReceiptChainValue(previous, ReceiptChainText(row, payments->value(row.serial))))
                breaks << line(row.serial, QStringLiteral("控えの内容が発行時と一致しません（書き"
                                                          "換えられた可能性があります）"));
        }
        // A row without a value passes "" on, which is the previous value a first chained row is
        // computed with.
        previous = row.chain;
        if (const QString problem = ReceiptPdfProblem(row); !problem.isEmpty())
            breaks << line(row.serial, problem);
    }
    // Serials after the last row up to the counter are missing rows; for example, a counter of 8
    // with the last row at 6 reports 7 and 8.
    for (; expected <= last; ++expected)
        breaks << line(expected,
                       QStringLiteral("控えの行がありません（削除された可能性があります）"));
    // Only the first line of the counter message is used, reported at the counter's serial.
    if (last < highest)
        breaks << line(last, CounterBehindMessage(last, highest).section(u'\n', 0, 0));
    return breaks;
}

} // namespace kvx
