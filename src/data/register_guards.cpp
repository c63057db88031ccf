#include "data/register_guards.h"

#include "data/adodb001.h"
#include "jetdb/connection.h"
#include "jetdb/record_set.h"

#include <QHash>
#include <QStringList>

namespace kvx {

namespace {

const QString kRowRefused = QStringLiteral("領収書発行控えは変更・削除できません。");
const QString kCounterRefused = QStringLiteral("領収書番号を戻すことはできません。");

// Written once with their receipt: never changed, never deleted.
const QStringList kDetailTables = {
    QStringLiteral("T_KVX_RECEIPTLINE"), QStringLiteral("T_KVX_RECEIPTBATH"),
    QStringLiteral("T_KVX_RECEIPTSYUKU"), QStringLiteral("T_KVX_PAYMENT")};
// What a register row may change; everything else stays as issued.
const QStringList kChangeable = {QStringLiteral("VOIDED"), QStringLiteral("VOIDSTAFF"),
                                 QStringLiteral("CKIDATE"), QStringLiteral("CKODATE"),
                                 QStringLiteral("CHAIN")};
const QString kOnceOnly = QStringLiteral(
    "(OLD.VOIDED IS NULL OR (OLD.VOIDED IS NEW.VOIDED AND OLD.VOIDSTAFF IS NEW.VOIDSTAFF)) AND "
    "(OLD.CHAIN IS NULL OR OLD.CHAIN IS NEW.CHAIN)");

QString refusal(const QString& message) {
    return QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(message);
}

// name → statement of the file's guards; a register row's columns are listed, so the
// guards are made again when a column is added.
QList<std::pair<QString, QString>> fileGuards(const QList<std::pair<QString, QString>>& columns) {
    QStringList same;
    for (const auto& [column, type] : columns) {
        if (kChangeable.contains(column.toUpper()))
            continue;
        // A date column may be rewritten in its stored form by the date triggers.
        same << (type.toUpper().contains(QStringLiteral("DATE"))
                     ? QStringLiteral("kvx_jetdate(OLD.%1) IS kvx_jetdate(NEW.%1)")
                     : QStringLiteral("OLD.%1 IS NEW.%1"))
                    .arg(column);
    }
    QList<std::pair<QString, QString>> guards = {
        {QStringLiteral("kvx_guard_receipt_upd"),
         QStringLiteral("CREATE TRIGGER kvx_guard_receipt_upd BEFORE UPDATE ON T_KVX_RECEIPT "
                        "WHEN NOT (") +
             same.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + kOnceOnly + u')' +
             refusal(kRowRefused)},
        {QStringLiteral("kvx_guard_receipt_del"),
         QStringLiteral("CREATE TRIGGER kvx_guard_receipt_del BEFORE DELETE ON T_KVX_RECEIPT") +
             refusal(kRowRefused)},
        {QStringLiteral("kvx_guard_counter_upd"),
         QStringLiteral("CREATE TRIGGER kvx_guard_counter_upd BEFORE UPDATE ON T_KVX_RECEIPTNO "
                        "WHEN NEW.LASTNO < OLD.LASTNO OR NEW.LASTNO IS NULL OR "
                        "NEW.ID IS NOT OLD.ID") +
             refusal(kCounterRefused)},
        {QStringLiteral("kvx_guard_counter_del"),
         QStringLiteral("CREATE TRIGGER kvx_guard_counter_del BEFORE DELETE ON T_KVX_RECEIPTNO") +
             refusal(kCounterRefused)},
    };
    for (const QString& table : kDetailTables) {
        for (const char* event : {"UPDATE", "DELETE"}) {
            const QString name = QStringLiteral("kvx_guard_%1_%2")
                                     .arg(table.toLower(), QString::fromLatin1(event).toLower());
            guards.append({name, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3")
                                         .arg(name, QString::fromLatin1(event), table) +
                                     refusal(kRowRefused)});
        }
    }
    return guards;
}

bool installOnFile(jetdb::Connection& connection, DbError& error) {
    QList<std::pair<QString, QString>> columns;
    {
        auto r = connection.query(
            QStringLiteral("SELECT name, type FROM pragma_table_info('T_KVX_RECEIPT')"), error);
        if (!r)
            return false;
        for (; !r->eof(); r->moveNext())
            columns.append({r->value(u"name").toString(), r->value(u"type").toString()});
    }
    QHash<QString, QString> existing;
    {
        auto r = connection.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE "
                                                 "type = 'trigger' AND name LIKE 'kvx_guard_%'"),
                                  error);
        if (!r)
            return false;
        for (; !r->eof(); r->moveNext())
            existing.insert(r->value(u"name").toString(), r->value(u"sql").toString());
    }
    QStringList statements;
    for (const auto& [name, trigger] : fileGuards(columns)) {
        if (existing.value(name) == trigger)
            continue;
        if (existing.contains(name))
            statements << QStringLiteral("DROP TRIGGER ") + name;
        statements << trigger;
    }
    if (statements.isEmpty())
        return true;
    // All replaced or none, inside a transaction that is open or not.
    statements.prepend(QStringLiteral("SAVEPOINT kvx_guards"));
    statements << QStringLiteral("RELEASE kvx_guards");
    if (connection.runNative(statements.join(QStringLiteral(";\n")), error))
        return true;
    DbError ignored;
    connection.runNative(QStringLiteral("ROLLBACK TO kvx_guards; RELEASE kvx_guards"), ignored);
    return false;
}

// The server's guards, in one statement: made only when this version's are missing (making
// triggers locks the tables against the other terminals), under a lock so that two terminals
// starting at once take turns. The version is in the functions' names.
QString serverScript() {
    QStringList changeable;
    for (const QString& column : kChangeable)
        changeable << u'\'' + column.toLower() + u'\'';
    QStringList steps = {
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION kvx_guard_receipt_1() RETURNS trigger LANGUAGE plpgsql "
            "AS $f$ BEGIN "
            "IF TG_OP = 'DELETE' OR (to_jsonb(NEW) - ARRAY[%1]) IS DISTINCT FROM "
            "(to_jsonb(OLD) - ARRAY[%1]) OR (OLD.voided IS NOT NULL AND (NEW.voided IS "
            "DISTINCT FROM OLD.voided OR NEW.voidstaff IS DISTINCT FROM OLD.voidstaff)) OR "
            "(OLD.chain IS NOT NULL AND NEW.chain IS DISTINCT FROM OLD.chain) THEN "
            "RAISE EXCEPTION '%2'; END IF; RETURN NEW; END $f$")
            .arg(changeable.join(u','), kRowRefused),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION kvx_guard_counter_1() RETURNS trigger LANGUAGE plpgsql "
            "AS $f$ BEGIN "
            "IF TG_OP = 'DELETE' OR NEW.lastno IS NULL OR NEW.lastno < OLD.lastno OR NEW.id IS "
            "DISTINCT FROM OLD.id THEN RAISE EXCEPTION '%1'; END IF; RETURN NEW; END $f$")
            .arg(kCounterRefused),
        QStringLiteral("CREATE OR REPLACE FUNCTION kvx_guard_written_1() RETURNS trigger "
                       "LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION '%1'; END $f$")
            .arg(kRowRefused),
    };
    const auto guard = [&steps](const QString& table, const char* function) {
        steps << QStringLiteral("DROP TRIGGER IF EXISTS kvx_guard ON %1").arg(table.toLower());
        steps << QStringLiteral("CREATE TRIGGER kvx_guard BEFORE UPDATE OR DELETE ON %1 FOR EACH "
                                "ROW EXECUTE FUNCTION %2()")
                     .arg(table.toLower(), QString::fromLatin1(function));
    };
    guard(QStringLiteral("T_KVX_RECEIPT"), "kvx_guard_receipt_1");
    guard(QStringLiteral("T_KVX_RECEIPTNO"), "kvx_guard_counter_1");
    for (const QString& table : kDetailTables)
        guard(table, "kvx_guard_written_1");
    QString script = QStringLiteral("DO $g$ BEGIN IF to_regprocedure('kvx_guard_receipt_1()') IS "
                                    "NULL THEN PERFORM pg_advisory_xact_lock(7415002); "
                                    "PERFORM set_config('client_min_messages', 'warning', true); ");
    for (const QString& step : steps)
        script += QStringLiteral("EXECUTE $s$") + step + QStringLiteral("$s$; ");
    return script + QStringLiteral("END IF; END $g$");
}

} // namespace

bool InstallRegisterGuards(ADODB001& db) {
    jetdb::Connection* connection = db.connection();
    if (!connection)
        return false;
    DbError error;
    return connection->server() ? connection->runNative(serverScript(), error)
                                : installOnFile(*connection, error);
}

} // namespace kvx
