#include "billing/lodging_tax_list.h"

#include "billing/lodging_tax_rules.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

// The spelling `codes` hold `code` in, "" when they do not.
QString heldAs(const QStringList& codes, const QString& code) {
    for (const QString& held : codes) {
        if (held.compare(code, Qt::CaseInsensitive) == 0)
            return held;
    }
    return {};
}

QStringList codesOf(const QList<ListedLodgingTax>& rows) {
    QStringList codes;
    for (const ListedLodgingTax& row : rows) {
        if (heldAs(codes, row.rule.code).isEmpty())
            codes.append(row.rule.code);
    }
    return codes;
}

} // namespace

std::optional<QList<ListedLodgingTax>> ReadLodgingTaxList(bool& tooLarge) {
    std::optional<QList<ListedLodgingTax>> imported = ReadImportedLodgingTaxList(tooLarge);
    if (!imported)
        return std::nullopt;
    const QStringList importedCodes = codesOf(*imported);
    QList<ListedLodgingTax> list;
    QStringList done;
    for (const ListedLodgingTax& row : StartingLodgingTaxList()) {
        if (heldAs(importedCodes, row.rule.code).isEmpty()) {
            list.append(row);
            continue;
        }
        if (!heldAs(done, row.rule.code).isEmpty())
            continue;
        done.append(row.rule.code);
        for (const ListedLodgingTax& taken : *imported) {
            if (taken.rule.code.compare(row.rule.code, Qt::CaseInsensitive) == 0)
                list.append(taken);
        }
    }
    for (const ListedLodgingTax& taken : *imported) {
        if (heldAs(done, taken.rule.code).isEmpty())
            list.append(taken);
    }
    return list;
}

std::optional<QStringList> ReadLodgingTaxMasterCodes() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT DISTINCT CODE FROM T_KVX_SYUKUZEI ORDER BY CODE"));
    if (!r)
        return std::nullopt;
    QStringList codes;
    for (; !r->eof(); r->moveNext())
        codes.append(fieldText(*r, u"CODE"));
    closeRecords(r);
    return codes;
}

QStringList LodgingTaxImportStatements(const QList<ListedLodgingTax>& rows,
                                       const QStringList& masterCodes) {
    QStringList sql;
    for (const QString& code : codesOf(rows)) {
        sql << QStringLiteral("DELETE FROM T_KVX_SYUKUZEITORI WHERE CODE = ") + ToSqlLiteral(code);
        const QString master = heldAs(masterCodes, code);
        if (!master.isEmpty())
            sql << QStringLiteral("DELETE FROM T_KVX_SYUKUZEI WHERE CODE = ") +
                       ToSqlLiteral(master);
        for (const ListedLodgingTax& row : rows) {
            if (row.rule.code.compare(code, Qt::CaseInsensitive) != 0)
                continue;
            sql << ImportedLodgingTaxInsertSql(row);
            if (!master.isEmpty())
                sql << LodgingTaxRuleInsertSql(row.rule);
        }
    }
    return sql;
}

QStringList LodgingTaxUseStatements(const QStringList& codes, const QStringList& masterCodes,
                                    const QList<ListedLodgingTax>& list, QString& unknown) {
    QStringList copies;
    QStringList inUse;
    for (const QString& code : codes) {
        QString stored = heldAs(masterCodes, code);
        if (stored.isEmpty()) {
            stored = heldAs(codesOf(list), code);
            if (stored.isEmpty()) {
                unknown = code;
                return {};
            }
            if (heldAs(inUse, stored).isEmpty()) {
                for (const ListedLodgingTax& row : list) {
                    if (row.rule.code == stored)
                        copies << LodgingTaxRuleInsertSql(row.rule);
                }
            }
        }
        if (heldAs(inUse, stored).isEmpty())
            inUse.append(stored);
    }
    QStringList sql = copies;
    sql << QStringLiteral("DELETE FROM T_KVX_SYUKUZEIUSE");
    for (const QString& code : inUse)
        sql << QStringLiteral("INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES (") +
                   ToSqlLiteral(code) + u')';
    return sql;
}

} // namespace kvx
