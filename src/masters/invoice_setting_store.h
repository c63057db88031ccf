// Writing one setting of the one-row T_KVX_INVOICE from the window that edits it (the
// registration number from the inn profile, the reduced rate from the environment), inside
// that window's save, without touching the other setting of the row.
#pragma once

#include <QString>

namespace kvx {

class SaveTransaction;

// "SELECT COUNT(*) AS RECNUM FROM T_KVX_INVOICE".
QString invoiceRowCountSql();
// Sets `column` to the literal `value` in the row there is, stamping UPDDATE with `now`.
QString invoiceUpdateSql(const QString& column, const QString& value, const QString& now);
// The first row: `column` set, the other setting Null (its default), both stamps `now`.
QString invoiceInsertSql(const QString& column, const QString& value, const QString& now);

// Runs the update when the row exists, else the insert, within `transaction`; false when a
// statement failed (the session told the user and the transaction is rolled back).
bool storeInvoiceSetting(SaveTransaction& transaction, const QString& column, const QString& value);

} // namespace kvx
