#include "masters/master_grid_io.h"

#include "zulcom/query_helpers.h"
#include "zulcom/session_state.h"

#include <limits>

namespace kvx {

void defineColumns(Grid& grid, const QList<GridColumn>& columns) {
    grid.setMaxCols(int(columns.size()));
    for (int col = 1; col <= columns.size(); ++col) {
        const GridColumn& column = columns.at(col - 1);
        grid.setColumnHeader(col, column.header);
        grid.setColumnType(col, column.type);
        grid.setColumnWidth(col, column.width);
    }
}

std::unique_ptr<RecordSet> openRecords(const QString& sql) {
    std::unique_ptr<RecordSet> records;
    QString statement = sql;
    qint32 flag = 0;
    if (!G_DB || !G_DB->GF_ADOSQOPN(records, statement, flag))
        return nullptr;
    return records;
}

void closeRecords(std::unique_ptr<RecordSet>& records) {
    if (G_DB)
        G_DB->GF_ADOSQCLS(records);
    records.reset();
}

QString fieldText(const RecordSet& records, QStringView name) {
    return NullToDefault(records.field(name)).toString();
}

bool isWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    }
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    return ok && value >= std::numeric_limits<qint32>::min() &&
           value <= std::numeric_limits<qint32>::max();
}

} // namespace kvx
