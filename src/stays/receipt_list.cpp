/*
 * Builds the register listing of issued receipts: payments fetched for a set of registered
 * receipts, the header and cells of each row, and the CSV bytes made from them. It also parses the
 * search fields into a ReceiptSearch or an error text, and checks a receipt's archived PDF against
 * the SHA-256 stored at issue.
 */
#include "stays/receipt_list.h"

#include "stays/receipt_issue.h"
#include "stays/stay_totals.h"
#include "zulcom/csv_text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kvx {

// An empty list returns an empty hash without a query. Otherwise one range query covers all
// serials: serials 12, 15 and 40 read BETWEEN 12 AND 40, which may also fetch serials not in the
// list.
std::optional<QHash<qint64, PaymentChoice>>
ReceiptListPayments(const QList<RegisteredReceipt>& receipts) {
    if (receipts.isEmpty())
        return QHash<qint64, PaymentChoice>();
    const auto [first, last] = std::minmax_element(
        receipts.begin(), receipts.end(),
        [](const RegisteredReceipt& a, const RegisteredReceipt& b) { return a.serial < b.serial; });
    return ReadPayments(QStringLiteral("SERIALNO BETWEEN ") + QString::number(first->serial) +
                        QStringLiteral(" AND ") + QString::number(last->serial));
}

QStringList ReceiptListHeader() {
    return {QStringLiteral("通し番号"),       QStringLiteral("発行日時"),
            QStringLiteral("宛名"),           QStringLiteral("顧客ID"),
            QStringLiteral("チェックイン日"), QStringLiteral("チェックアウト日"),
            QStringLiteral("領収書No"),       QStringLiteral("合計"),
            QStringLiteral("状態"),           QStringLiteral("PDF"),
            QStringLiteral("支払方法")};
}

QStringList ReceiptListCells(const RegisteredReceipt& r,
                             const QHash<qint64, PaymentChoice>& payments) {
    // Voided overrides replacement, which overrides plain issued, because each later assignment
    // replaces the state.
    QString state = QStringLiteral("発行済");
    if (r.replaces != 0)
        state = QStringLiteral("再発行（") + ReceiptSerialText(r.replaces) + u'）';
    if (r.voided.isValid())
        state = QStringLiteral("無効 ") + r.voided.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    const QString date = QStringLiteral("yyyy/MM/dd");
    return {ReceiptSerialText(r.serial),
            r.issued.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
            r.addressee,
            r.stay.guestId,
            r.stay.checkIn.toString(date),
            r.stay.checkOut.toString(date),
            QString::number(r.receipt),
            FormatYen(r.total),
            state,
            r.pdfName,
            PaymentText(payments.value(r.serial))};
}

QByteArray ReceiptListCsv(const QList<RegisteredReceipt>& receipts,
                          const QHash<qint64, PaymentChoice>& payments) {
    QList<QStringList> rows{ReceiptListHeader()};
    for (const RegisteredReceipt& receipt : receipts)
        rows << ReceiptListCells(receipt, payments);
    return CsvFileBytes(rows);
}

std::variant<ReceiptSearch, QString> ReceiptSearchFromTexts(const QString& from, const QString& to,
                                                            const QString& minTotal,
                                                            const QString& maxTotal,
                                                            const QString& addressee) {
    ReceiptSearch search;
    // A blank field leaves the date invalid, meaning no bound; a field that fails to parse makes
    // the whole search an error.
    const auto date = [](const QString& text, QDate& out) {
        if (text.trimmed().isEmpty())
            return true;
        out = ParseEntryDate(text);
        return out.isValid();
    };
    if (!date(from, search.from) || !date(to, search.to))
        return QStringLiteral("発行日の指定が不正です。");
    // The order is checked only when both bounds are given.
    if (search.from.isValid() && search.to.isValid() && search.from > search.to)
        return QStringLiteral("発行日の開始日に終了日よりも後の日付が設定されました。");
    const auto amount = [](const QString& text, std::optional<Currency>& out) {
        if (text.trimmed().isEmpty())
            return true;
        // The yen sign is removed before parsing, so "12000円" parses as 12000.
        out = Currency::parse(QString(text).remove(u'円').trimmed());
        return out.has_value();
    };
    if (!amount(minTotal, search.minTotal) || !amount(maxTotal, search.maxTotal))
        return QStringLiteral("金額の指定が不正です。");
    if (search.minTotal && search.maxTotal && *search.minTotal > *search.maxTotal)
        return QStringLiteral("金額の下限に上限よりも大きい値が設定されました。");
    search.addressee = addressee.trimmed();
    return search;
}

// An empty string means the PDF exists and its hash matches the one registered at issue.
QString ReceiptPdfProblem(const RegisteredReceipt& receipt) {
    const QString path = QDir(ReceiptArchiveFolder()).filePath(receipt.pdfName);
    if (receipt.pdfName.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("PDFがありません: ") + QDir::toNativeSeparators(path);
    if (FileSha256(path) != receipt.pdfSha256)
        return QStringLiteral("PDFが発行時と異なります: ") + QDir::toNativeSeparators(path);
    return {};
}

} // namespace kvx
