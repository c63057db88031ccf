#include "masters/invoice_setting_store.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

namespace kvx {

QString invoiceRowCountSql() {
    return QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_INVOICE");
}

QString invoiceUpdateSql(const QString& column, const QString& value, const QString& now) {
    return QStringLiteral("UPDATE T_KVX_INVOICE SET ") + column + QStringLiteral(" = ") + value +
           QStringLiteral(", UPDDATE = ") + ToSqlLiteral(now);
}

QString invoiceInsertSql(const QString& column, const QString& value, const QString& now) {
    // Named columns: the table may gain settings later.
    return QStringLiteral("INSERT INTO T_KVX_INVOICE (") + column +
           QStringLiteral(", CREDATE, UPDDATE) VALUES (") + value + u',' + ToSqlLiteral(now) +
           u',' + ToSqlLiteral(now) + u')';
}

bool storeInvoiceSetting(SaveTransaction& transaction, const QString& column,
                         const QString& value) {
    const std::optional<Variant> count = QueryFirstValue(invoiceRowCountSql(), u"RECNUM");
    if (!count) {
        transaction.rollback();
        return false;
    }
    const QString now = CurrentStamp();
    return transaction.exec(NullToDefault(*count).toInt64() > 0
                                ? invoiceUpdateSql(column, value, now)
                                : invoiceInsertSql(column, value, now));
}

} // namespace kvx
