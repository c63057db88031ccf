#include "masters/master_queries.h"

#include "masters/master_grid_io.h"

#include <QDateTime>

namespace kvx {

QString CurrentStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

std::optional<Variant> QueryFirstValue(const QString& sql, QStringView field) {
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return std::nullopt;
    const Variant value = records->eof() ? Variant::null() : records->value(field);
    closeRecords(records);
    return value;
}

} // namespace kvx
