#include "masters/staff_rows.h"

#include "data/password_hash.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QStringList>

namespace kvx {

QString staffSaveProblem(const QList<StaffRow>& rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StaffRow& row = rows.at(i);
        if (!row.kept())
            continue;
        QString problem;
        if (row.displayName.trimmed().isEmpty())
            problem = QStringLiteral("行目の社員名が未入力です。");
        else if (row.authority < 0)
            problem = QStringLiteral("行目の権限が未選択です。");
        if (!problem.isEmpty())
            return QString::number(i + 1) + problem;
    }
    return {};
}

QString staffLoadSql() {
    return QStringLiteral("SELECT * FROM T_KVX_SYAIN ORDER BY NAME");
}

std::optional<QList<StaffRow>> storedStaff() {
    std::unique_ptr<RecordSet> records = openRecords(staffLoadSql());
    if (!records)
        return std::nullopt;
    QList<StaffRow> staff;
    for (; !records->eof(); records->moveNext()) {
        const RecordSet& r = *records;
        staff.append({fieldText(r, u"NAME"), fieldText(r, u"KNAME"),
                      fieldText(r, u"KENGEN").toInt(), fieldText(r, u"MAILADR1"),
                      fieldText(r, u"MAILADR2")});
    }
    closeRecords(records);
    return staff;
}

QString staffCountSql(const QString& loginId) {
    return QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYAIN WHERE NAME = ") +
           ToSqlLiteral(loginId);
}

QString staffUpdateSql(const StaffRow& row, const QString& stamp) {
    return QStringLiteral("UPDATE T_KVX_SYAIN ") + QStringLiteral(" SET ") +
           QStringLiteral(" KNAME = ") + ToSqlLiteral(row.displayName) + u',' +
           QStringLiteral(" KENGEN = ") + QString::number(row.authority) + u',' +
           QStringLiteral(" MAILADR1 = ") + ToSqlLiteral(row.mail1) + u',' +
           QStringLiteral(" MAILADR2 = ") + ToSqlLiteral(row.mail2) + u',' +
           QStringLiteral(" UPDDATE = ") + u'\'' + stamp + u'\'' +
           QStringLiteral(" WHERE NAME = ") + ToSqlLiteral(row.loginId);
}

QString staffInsertSql(const StaffRow& row, const QString& passwordHash, const QString& stamp) {
    const QString stampLiteral = u'\'' + stamp + u'\'';
    return QStringLiteral("INSERT INTO T_KVX_SYAIN ") + QStringLiteral(" VALUES (") +
           QStringList{ToSqlLiteral(row.loginId),
                       ToSqlLiteral(row.displayName),
                       QString::number(row.authority),
                       ToSqlLiteral(passwordHash),
                       ToSqlLiteral(row.mail1),
                       ToSqlLiteral(row.mail2),
                       stampLiteral,
                       stampLiteral}
               .join(u',') +
           u')';
}

QString staffDeleteSql(const QString& loginId) {
    return QStringLiteral("DELETE FROM T_KVX_SYAIN WHERE NAME = ") + ToSqlLiteral(loginId);
}

StaffSave saveStaff(SaveTransaction& transaction, const QList<StaffRow>& rows,
                    const QString& stamp) {
    for (const StaffRow& row : rows) {
        if (!row.kept())
            continue;
        const std::optional<Variant> count = QueryFirstValue(staffCountSql(row.loginId), u"RECNUM");
        if (!count)
            return StaffSave::Failed;
        if (count->toInt64() != 0) {
            // Its password and creation time stay.
            if (!transaction.exec(staffUpdateSql(row, stamp)))
                return StaffSave::Failed;
            continue;
        }
        const QString initialHash = HashPassword(QString::fromUtf16(kStaffInitialPassword));
        if (initialHash.isEmpty())
            return StaffSave::NoPassword;
        if (!transaction.exec(staffInsertSql(row, initialHash, stamp)))
            return StaffSave::Failed;
    }
    return StaffSave::Saved;
}

} // namespace kvx
