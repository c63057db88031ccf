/*
 * Keeps the register of issued receipts in T_KVX_RECEIPT and hands out their serials. An issue
 * runs inside one SaveTransaction: LockReceiptCounter reads the single counter row, or makes it
 * again when it is missing, TakeReceiptSerials moves it on by the number of receipts, and
 * RegisterReceipts writes one row per statement with its details, payment and chain entry.
 * VoidStayReceipts marks a stay's standing rows voided. Reading goes through ReadRegisterRows,
 * which adds each row's replacing serial; FindReceipts narrows by dates and totals in SQL and by
 * addressee in memory. SetAsideUnissuedReceipts compares the archive folder with the PDF names the
 * register holds.
 */
#include "stays/receipt_register.h"

#include "billing/issued_bills.h"
#include "messages/message_box.h"
#include "stays/receipt_chain.h"
#include "stays/receipt_issue.h"
#include "zulcom/fault_point.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace kvx {

namespace {

// Builds the SQL literals for the money and time values that this file writes into its query
// texts.
QString money(Currency amount) {
    return ToSqlLiteral(Variant::fromCurrency(amount));
}

QString when(const QDateTime& time) {
    return ToSqlLiteral(Variant::fromDate(time));
}

QString number(qint64 value) {
    return QString::number(value);
}

// Width and kana kind set aside: "ﾔﾏﾀﾞ", "やまだ" and "ヤマダ" are one name.
QString foldedName(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded) {
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(c.unicode() - 0x60);
    }
    folded.remove(QChar(u' ')).remove(QChar(u'　'));
    return folded;
}

// Null numbers and money read as their defaults, so a row that replaces nothing gets replaces 0. A
// null time reads as an invalid QDateTime, which is how a standing row keeps voided invalid.
// REPLACEDBY is not a column of the table; it comes from the subquery that ReadRegisterRows adds.
RegisteredReceipt readRow(const RecordSet& r) {
    const auto money = [&r](QStringView name) { return NullToDefault(r.field(name)).toCurrency(); };
    const auto time = [&r](QStringView name) {
        const Variant value = r.field(name).value;
        return value.isNull() ? QDateTime() : value.toDate();
    };
    RegisteredReceipt row;
    row.serial = NullToDefault(r.field(u"SERIALNO")).toInt64();
    row.issued = time(u"ISSUED");
    row.stay = {fieldText(r, u"ID"), time(u"CKIDATE").date(), time(u"CKODATE").date()};
    row.receipt = int(NullToDefault(r.field(u"RYOSYUNO")).toInt64());
    row.addressee = fieldText(r, u"ADDRESSEE");
    row.baseStandard = money(u"BASESTD");
    row.taxStandard = money(u"TAXSTD");
    row.baseReduced = money(u"BASERED");
    row.taxReduced = money(u"TAXRED");
    row.nonTaxable = money(u"NONTAX");
    row.service = money(u"SERVICE");
    row.bathTax = money(u"BATHTAX");
    row.lodgingTax = money(u"SYUKUZEI");
    row.total = money(u"TOTAL");
    row.pdfName = fieldText(r, u"PDFNAME");
    row.pdfSha256 = fieldText(r, u"PDFSHA256");
    row.staff = fieldText(r, u"STAFF");
    row.replaces = NullToDefault(r.field(u"REPLACES")).toInt64();
    row.voided = time(u"VOIDED");
    row.voidStaff = fieldText(r, u"VOIDSTAFF");
    row.replacedBy = NullToDefault(r.field(u"REPLACEDBY")).toInt64();
    row.chain = fieldText(r, u"CHAIN");
    return row;
}

} // namespace

// Only the void time decides whether there is a mark at all; replacedBy, which ReadRegisterRows
// fills, only adds the serial of the replacing receipt.
QString VoidedReceiptMark(const RegisteredReceipt& receipt) {
    if (!receipt.voided.isValid())
        return {};
    if (receipt.replacedBy == 0)
        return QStringLiteral("無効");
    return QStringLiteral("無効（") + ReceiptSerialText(receipt.replacedBy) +
           QStringLiteral(" で再発行）");
}

std::optional<qint64> LockReceiptCounter(SaveTransaction& transaction) {
    // Read as the largest of its one row: on the server that takes the counter's table for
    // this transaction, so another terminal's issue waits here until this one is decided.
    const std::optional<Variant> last = QueryFirstValue(
        QStringLiteral("SELECT MAX(LASTNO) AS LASTNO FROM T_KVX_RECEIPTNO"), u"LASTNO");
    // The highest serial is read only when the counter query succeeded, and either failure rolls
    // the transaction back.
    const std::optional<Variant> highest =
        last ? QueryFirstValue(QStringLiteral("SELECT MAX(SERIALNO) AS HIGHEST FROM T_KVX_RECEIPT"),
                               u"HIGHEST")
             : std::nullopt;
    if (!highest) {
        transaction.rollback();
        return std::nullopt;
    }
    const qint64 issuedUpTo = NullToDefault(*highest).toInt64();
    if (last->isNull()) {
        // The first receipt of the inn, or of a register whose counter row was taken out: it
        // goes on after the highest serial anything of the register still names, so that a
        // row taken out with the counter is not given again.
        qint64 after = issuedUpTo;
        // Payment and detail rows can outlast their register row, so their serials count as well.
        // With receipts up to 7 and a payment naming 9, the counter is made again at 9 and the
        // next serial is 10.
        for (const char* table : {"T_KVX_PAYMENT", "T_KVX_RECEIPTLINE"}) {
            const std::optional<Variant> named = QueryFirstValue(
                QStringLiteral("SELECT MAX(SERIALNO) AS HIGHEST FROM ") + QLatin1String(table),
                u"HIGHEST");
            if (!named) {
                transaction.rollback();
                return std::nullopt;
            }
            after = std::max(after, NullToDefault(*named).toInt64());
        }
        // The new row gets ID 1, which is the row that TakeReceiptSerials updates.
        if (!transaction.exec(
                QStringLiteral("INSERT INTO T_KVX_RECEIPTNO (ID, LASTNO) VALUES (1, ") +
                number(after) + u')'))
            return std::nullopt;
        return after;
    }
    const qint64 counter = last->toInt64();
    // A counter equal to the highest serial is the usual state. A counter below it would hand out
    // a serial that is already registered, so the issue stops before anything is written.
    if (counter < issuedUpTo) {
        transaction.rollback();
        showMessage(CounterBehindMessage(counter, issuedUpTo), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    return counter;
}

// Moves the counter past all count serials in one update and returns the first one. For example,
// last 41 and count 3 store 44 and return 42, and the caller uses 42, 43 and 44. The update holds
// only until the transaction ends, so a rollback gives the numbers back.
std::optional<qint64> TakeReceiptSerials(SaveTransaction& transaction, qint64 last, int count) {
    if (!transaction.execOne(QStringLiteral("UPDATE T_KVX_RECEIPTNO SET LASTNO = ") +
                                 number(last + count) + QStringLiteral(" WHERE ID = 1"),
                             QStringLiteral("領収書番号の行が見つかりません。")))
        return std::nullopt;
    return last + 1;
}

std::optional<qint64> ReserveReceiptSerials(SaveTransaction& transaction, int count) {
    const std::optional<qint64> last = LockReceiptCounter(transaction);
    return last ? TakeReceiptSerials(transaction, *last, count) : std::nullopt;
}

QString CounterBehindMessage(qint64 counter, qint64 highest) {
    return QStringLiteral("領収書番号の控え（") + ReceiptSerialText(counter) +
           QStringLiteral("）が発行済みの番号（") + ReceiptSerialText(highest) +
           QStringLiteral("）より小さくなっています。\n同じ番号の領収書を発行しないよう、発行を"
                          "止めました。データベースが書き換えられた可能性があります。");
}

// Takes the voided rows of the stay that no row's REPLACES names yet, in serial order. The
// contains check keeps the first row met for each receipt number, so if No.1 was voided as serials
// 4 and 9, No.1 maps to 4.
std::optional<QHash<int, qint64>> ReceiptsToReplace(const StayKey& stay) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral(
            "SELECT SERIALNO, RYOSYUNO FROM T_KVX_RECEIPT WHERE VOIDED IS NOT NULL AND") +
        StayCondition(stay) +
        QStringLiteral(" AND SERIALNO NOT IN (SELECT REPLACES FROM T_KVX_RECEIPT WHERE REPLACES "
                       "IS NOT NULL) ORDER BY SERIALNO"));
    if (!r)
        return std::nullopt;
    QHash<int, qint64> replaced;
    for (; !r->eof(); r->moveNext()) {
        const int receipt = int(NullToDefault(r->field(u"RYOSYUNO")).toInt64());
        if (!replaced.contains(receipt))
            replaced.insert(receipt, NullToDefault(r->field(u"SERIALNO")).toInt64());
    }
    closeRecords(r);
    return replaced;
}

// Each statement's row is inserted with its own serial; replaces 0 becomes NULL, and the staff is
// empty when nobody is logged in. The loop returns false at the first statement whose insert,
// details, payment or chain step fails, and the statements after it are not written.
bool RegisterReceipts(SaveTransaction& transaction, const QList<Statement>& statements,
                      const QString& pdfName, const QString& sha256, const QDateTime& issued) {
    for (const Statement& s : statements) {
        QStringList columns = {
            QStringLiteral("SERIALNO"),  QStringLiteral("ISSUED"),  QStringLiteral("ID"),
            QStringLiteral("CKIDATE"),   QStringLiteral("CKODATE"), QStringLiteral("RYOSYUNO"),
            QStringLiteral("ADDRESSEE"), QStringLiteral("PDFNAME"), QStringLiteral("PDFSHA256"),
            QStringLiteral("STAFF"),     QStringLiteral("REPLACES")};
        QStringList values = {number(s.serial),
                              when(issued),
                              ToSqlLiteral(s.stay.guestId),
                              JetDateLiteral(s.stay.checkIn),
                              JetDateLiteral(s.stay.checkOut),
                              number(s.receipt),
                              ToSqlLiteral(s.addressee),
                              ToSqlLiteral(pdfName),
                              ToSqlLiteral(sha256),
                              ToSqlLiteral(G_LOGINOK ? G_LOGINID : QString()),
                              s.replaces ? number(s.replaces) : QStringLiteral("NULL")};
        // The figures go with the row: it is never changed afterwards.
        for (const auto& [column, value] : IssuedFigureColumns(s.bill)) {
            columns << column;
            values << value;
        }
        if (!transaction.exec(QStringLiteral("INSERT INTO T_KVX_RECEIPT (") + columns.join(u',') +
                              QStringLiteral(") VALUES (") + values.join(u',') + u')'))
            return false;
        FaultPoint("receipt-row-written");
        // Its details, its payment and its place in the chain go with the row, or nothing of
        // the issue stays.
        if (!StoreIssuedDetails(transaction, s.serial, s.lines, s.bill) ||
            !StorePayment(transaction, s.serial, s.payment) || !ChainReceipt(transaction, s.serial))
            return false;
    }
    return true;
}

// Only rows whose VOIDED is still null are touched, so a receipt voided earlier keeps its first
// void time and staff.
bool VoidStayReceipts(SaveTransaction& transaction, const StayKey& stay, const QDateTime& time) {
    return transaction.exec(QStringLiteral("UPDATE T_KVX_RECEIPT SET VOIDED = ") + when(time) +
                            QStringLiteral(", VOIDSTAFF = ") +
                            ToSqlLiteral(G_LOGINOK ? G_LOGINID : QString()) +
                            QStringLiteral(" WHERE VOIDED IS NULL AND") + StayCondition(stay));
}

std::optional<QList<RegisteredReceipt>> FindReceipts(const ReceiptSearch& search) {
    // The conditions are joined with AND onto 1 = 1, so an empty search still forms a valid WHERE
    // and lists the whole register.
    QStringList conditions = {QStringLiteral("1 = 1")};
    if (search.from.isValid())
        conditions << QStringLiteral("ISSUED >= ") + JetDateLiteral(search.from);
    // The end date counts in full: rows issued before the start of the next day match, so any time
    // on the last day is found.
    if (search.to.isValid())
        conditions << QStringLiteral("ISSUED < ") + JetDateLiteral(search.to.addDays(1));
    if (search.minTotal)
        conditions << QStringLiteral("TOTAL >= ") + money(*search.minTotal);
    if (search.maxTotal)
        conditions << QStringLiteral("TOTAL <= ") + money(*search.maxTotal);
    const std::optional<QList<RegisteredReceipt>> rows =
        ReadRegisterRows(conditions.join(QStringLiteral(" AND ")));
    if (!rows)
        return std::nullopt;
    // The addressee is matched here and not in SQL because the folding is done in Qt. A blank or
    // spaces-only name folds to empty and keeps every row.
    const QString name = foldedName(search.addressee);
    if (name.isEmpty())
        return rows;
    QList<RegisteredReceipt> named;
    for (const RegisteredReceipt& row : *rows) {
        if (foldedName(row.addressee).contains(name))
            named.append(row);
    }
    return named;
}

std::optional<QList<RegisteredReceipt>> ReadRegisterRows(const QString& condition) {
    // The subquery gives each row the lowest serial whose REPLACES names it, or NULL when there is
    // none, which readRow turns into replacedBy 0. The condition goes into the SQL text unchanged.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_RECEIPT.*, (SELECT MIN(B.SERIALNO) FROM T_KVX_RECEIPT B "
                       "WHERE B.REPLACES = T_KVX_RECEIPT.SERIALNO) AS REPLACEDBY "
                       "FROM T_KVX_RECEIPT WHERE ") +
        condition + QStringLiteral(" ORDER BY SERIALNO"));
    if (!r)
        return std::nullopt;
    QList<RegisteredReceipt> rows;
    for (; !r->eof(); r->moveNext())
        rows.append(readRow(*r));
    closeRecords(r);
    return rows;
}

QString FileSha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Returns empty when the file cannot be opened or read to the end. The hex that toHex gives is
    // lower-case.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<int> SetAsideUnissuedReceipts() {
    const QDir archive(ReceiptArchiveFolder());
    const QStringList pdfs = archive.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // With no PDF in the archive, the register is not read at all.
    if (pdfs.isEmpty())
        return 0;
    // A register with a serial missing was changed behind kvx's back: a PDF no row names may
    // be the receipt of the row taken out, so nothing is set aside (receipts --verify tells).
    const std::optional<Variant> rows =
        QueryFirstValue(QStringLiteral("SELECT COUNT(*) AS ROWSX FROM T_KVX_RECEIPT"), u"ROWSX");
    // Serials are given from 1 without gaps, so the number of rows equals the highest serial. If
    // there are 12 rows and the highest serial is 13, one row has gone, and 0 is returned without
    // moving anything.
    const std::optional<Variant> highest =
        rows ? QueryFirstValue(QStringLiteral("SELECT SERIALNO FROM T_KVX_RECEIPT ORDER BY "
                                              "SERIALNO DESC"),
                               u"SERIALNO")
             : std::nullopt;
    if (!highest)
        return std::nullopt;
    if (NullToDefault(*rows).toInt64() != NullToDefault(*highest).toInt64())
        return 0;
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT DISTINCT PDFNAME FROM T_KVX_RECEIPT"));
    if (!r)
        return std::nullopt;
    QSet<QString> registered;
    for (; !r->eof(); r->moveNext())
        registered.insert(fieldText(*r, u"PDFNAME"));
    closeRecords(r);
    // A PDF of the last minutes may be one whose issue is being committed by another run on
    // this folder; only older ones can be left by a killed run.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-10 * 60);
    int moved = 0;
    // A PDF is moved only when no row names it and it is older than settled. If mkpath or rename
    // fails, the file stays where it is and is not counted.
    for (const QString& pdf : pdfs) {
        if (registered.contains(pdf) || QFileInfo(archive.filePath(pdf)).lastModified() > settled)
            continue;
        if (QDir().mkpath(archive.filePath(QStringLiteral("unissued"))) &&
            QFile::rename(archive.filePath(pdf),
                          archive.filePath(QStringLiteral("unissued/") + pdf)))
            ++moved;
    }
    return moved;
}

} // namespace kvx
