// The register as a list: the columns the 領収書発行控え window and kvxctl receipts show, the
// same list as CSV, and the check of the kept PDFs against their recorded SHA-256.
#pragma once

#include "billing/receipt_payments.h"
#include "stays/receipt_register.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <optional>
#include <variant>

namespace kvx {

// How each receipt of the list was paid, by serial, as stored with it; nullopt when the query
// failed (the user was told).
std::optional<QHash<qint64, PaymentChoice>>
ReceiptListPayments(const QList<RegisteredReceipt>& receipts);

// "通し番号", "発行日時", "宛名", "顧客ID", "チェックイン日", "チェックアウト日", "領収書No",
// "合計", "状態", "PDF", "支払方法".
QStringList ReceiptListHeader();
// The column the window leaves out: the PDF's name.
inline constexpr int kReceiptListPdfColumn = 9;
// One receipt in those columns; the state is "発行済", "無効" with the time it was voided, and
// "再発行（No.…）" for a receipt issued again for a voided one; the payment as PaymentText
// shows it, empty for a receipt stored without one.
QStringList ReceiptListCells(const RegisteredReceipt& receipt,
                             const QHash<qint64, PaymentChoice>& payments);

// The list as CSV, as CsvFileBytes writes it (an addressee like "=HYPERLINK(…)" stays text).
QByteArray ReceiptListCsv(const QList<RegisteredReceipt>& receipts,
                          const QHash<qint64, PaymentChoice>& payments);

// The search the window's fields ask for: dates as yyyy/mm/dd (either may be blank), totals in
// yen (either may be blank), part of the addressee; or the message of the first field that
// cannot be read.
std::variant<ReceiptSearch, QString> ReceiptSearchFromTexts(const QString& from, const QString& to,
                                                            const QString& minTotal,
                                                            const QString& maxTotal,
                                                            const QString& addressee);

// The problem with a receipt's kept PDF: "" when it is there and unchanged, else what is wrong.
QString ReceiptPdfProblem(const RegisteredReceipt& receipt);

} // namespace kvx
