#include "stays/receipt_register.h"

#include "billing/issued_bills.h"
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
    return row;
}

} // namespace

QString VoidedReceiptMark(const RegisteredReceipt& receipt) {
    if (!receipt.voided.isValid())
        return {};
    if (receipt.replacedBy == 0)
        return QStringLiteral("無効");
    return QStringLiteral("無効（") + ReceiptSerialText(receipt.replacedBy) +
           QStringLiteral(" で再発行）");
}

std::optional<qint64> ReserveReceiptSerials(SaveTransaction& transaction, int count) {
    if (!transaction.exec(QStringLiteral("UPDATE T_KVX_RECEIPTNO SET LASTNO = LASTNO + ") +
                          number(count) + QStringLiteral(" WHERE ID = 1")))
        return std::nullopt;
    if (G_DB->rowsAffected() == 0) {
        // The first receipt of the inn (or of a register whose counter went missing).
        const std::optional<Variant> highest = QueryFirstValue(
            QStringLiteral("SELECT MAX(SERIALNO) AS HIGHEST FROM T_KVX_RECEIPT"), u"HIGHEST");
        if (!highest) {
            transaction.rollback();
            return std::nullopt;
        }
        if (!transaction.exec(
                QStringLiteral("INSERT INTO T_KVX_RECEIPTNO (ID, LASTNO) VALUES (1, ") +
                number(NullToDefault(*highest).toInt64() + count) + u')'))
            return std::nullopt;
    }
    const std::optional<Variant> last = QueryFirstValue(
        QStringLiteral("SELECT LASTNO FROM T_KVX_RECEIPTNO WHERE ID = 1"), u"LASTNO");
    if (!last) {
        transaction.rollback();
        return std::nullopt;
    }
    return NullToDefault(*last).toInt64() - count + 1;
}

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

bool RegisterReceipts(SaveTransaction& transaction, const QList<Statement>& statements,
                      const QString& pdfName, const QString& sha256, const QDateTime& issued) {
    for (const Statement& s : statements) {
        const QString sql =
            QStringLiteral("INSERT INTO T_KVX_RECEIPT (SERIALNO, ISSUED, ID, CKIDATE, CKODATE, "
                           "RYOSYUNO, ADDRESSEE, PDFNAME, PDFSHA256, STAFF, REPLACES) VALUES (") +
            QStringList{number(s.serial),
                        when(issued),
                        ToSqlLiteral(s.stay.guestId),
                        JetDateLiteral(s.stay.checkIn),
                        JetDateLiteral(s.stay.checkOut),
                        number(s.receipt),
                        ToSqlLiteral(s.addressee),
                        ToSqlLiteral(pdfName),
                        ToSqlLiteral(sha256),
                        ToSqlLiteral(G_LOGINOK ? G_LOGINID : QString()),
                        s.replaces ? number(s.replaces) : QStringLiteral("NULL")}
                .join(u',') +
            u')';
        if (!transaction.exec(sql))
            return false;
        FaultPoint("receipt-row-written");
        // Its figures and its payment go with the row, or nothing of the issue stays.
        if (!StoreIssuedBill(transaction, s.serial, s.lines, s.bill) ||
            !StorePayment(transaction, s.serial, s.payment))
            return false;
    }
    return true;
}

bool VoidStayReceipts(SaveTransaction& transaction, const StayKey& stay, const QDateTime& time) {
    return transaction.exec(QStringLiteral("UPDATE T_KVX_RECEIPT SET VOIDED = ") + when(time) +
                            QStringLiteral(", VOIDSTAFF = ") +
                            ToSqlLiteral(G_LOGINOK ? G_LOGINID : QString()) +
                            QStringLiteral(" WHERE VOIDED IS NULL AND") + StayCondition(stay));
}

std::optional<QList<RegisteredReceipt>> FindReceipts(const ReceiptSearch& search) {
    QStringList conditions = {QStringLiteral("1 = 1")};
    if (search.from.isValid())
        conditions << QStringLiteral("ISSUED >= ") + JetDateLiteral(search.from);
    if (search.to.isValid())
        conditions << QStringLiteral("ISSUED < ") + JetDateLiteral(search.to.addDays(1));
    if (search.minTotal)
        conditions << QStringLiteral("TOTAL >= ") + money(*search.minTotal);
    if (search.maxTotal)
        conditions << QStringLiteral("TOTAL <= ") + money(*search.maxTotal);
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_RECEIPT.*, (SELECT MIN(B.SERIALNO) FROM T_KVX_RECEIPT B "
                       "WHERE B.REPLACES = T_KVX_RECEIPT.SERIALNO) AS REPLACEDBY "
                       "FROM T_KVX_RECEIPT WHERE ") +
        conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY SERIALNO"));
    if (!r)
        return std::nullopt;
    const QString name = foldedName(search.addressee);
    QList<RegisteredReceipt> rows;
    for (; !r->eof(); r->moveNext()) {
        RegisteredReceipt row = readRow(*r);
        if (name.isEmpty() || foldedName(row.addressee).contains(name))
            rows.append(std::move(row));
    }
    closeRecords(r);
    return rows;
}

QString FileSha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<int> SetAsideUnissuedReceipts() {
    const QDir archive(ReceiptArchiveFolder());
    const QStringList pdfs = archive.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.isEmpty())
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
