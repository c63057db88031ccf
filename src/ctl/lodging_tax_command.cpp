#include "ctl/lodging_tax_command.h"

#include "billing/bill_masters.h"
#include "billing/lodging_tax_list.h"
#include "billing/lodging_tax_rules.h"
#include "ctl/caller_path.h"
#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"
#include "keys/stay_key.h"
#include "values/line_text.h"
#include "zulcom/save_transaction.h"

#include <QFile>
#include <cstdio>

namespace kvx::ctl {

namespace {

const char* const kUsage =
    "lodging-tax places [--at yyyy/mm/dd] | lodging-tax use CODE... | lodging-tax import FILE";

int refused(const QString& problem) {
    tellError("lodging-tax", problem + QStringLiteral("\n何も変更していません。"));
    return 1;
}

QString dateText(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString moneyText(const std::optional<Currency>& amount) {
    return amount ? amount->toString() : QString();
}

bool inUse(const QStringList& codes, const QString& code) {
    return codes.contains(code, Qt::CaseInsensitive);
}

// Reads the list and the places in use; false when a query failed (the session told).
bool readList(QList<ListedLodgingTax>& list, QStringList& used) {
    bool tooLarge = false;
    const std::optional<QList<ListedLodgingTax>> read = ReadLodgingTaxList(tooLarge);
    const std::optional<LodgingTaxRules> rules =
        read ? ReadLodgingTaxRules(tooLarge) : std::nullopt;
    if (tooLarge)
        TellAmountTooLarge();
    if (!rules)
        return false;
    list = *read;
    used = rules->authorities;
    return true;
}

int places(const QStringList& args) {
    QDate night;
    if (args.size() == 2 && args[0] == u"--at")
        night = ParseEntryDate(args[1]);
    if (!args.isEmpty() && !night.isValid()) {
        printUsageLine(kUsage);
        return 2;
    }
    if (!openCtlSession())
        return 1;
    QList<ListedLodgingTax> list;
    QStringList used;
    if (!readList(list, used))
        return 1;
    QString text = tabSeparatedLine(
        {QStringLiteral("徴収"), QStringLiteral("地域"), QStringLiteral("印字名称"),
         QStringLiteral("適用開始日"), QStringLiteral("適用終了日"),
         QStringLiteral("宿泊料金（以上）"), QStringLiteral("宿泊料金（未満）"),
         QStringLiteral("税額"), QStringLiteral("税率(%)"), QStringLiteral("子供免除"),
         QStringLiteral("出典")});
    for (const ListedLodgingTax& row : list) {
        const LodgingTaxRule& rule = row.rule;
        if (night.isValid() && !rule.covers(night))
            continue;
        text += tabSeparatedLine(
            {inUse(used, rule.code) ? QStringLiteral("○") : QString(), rule.code, rule.name,
             dateText(rule.from), dateText(rule.to), rule.lower.toString(), moneyText(rule.upper),
             moneyText(rule.amount), moneyText(rule.rate),
             rule.childFree ? QStringLiteral("1") : QStringLiteral("0"), row.source});
    }
    text += tabSeparatedLine({QStringLiteral("徴収する地域"), used.join(u'、')});
    writeText(text);
    return 0;
}

bool runAll(const QStringList& statements) {
    SaveTransaction transaction;
    if (!transaction.begin())
        return false;
    for (const QString& sql : statements) {
        if (!transaction.exec(sql))
            return false;
    }
    return transaction.commit();
}

int use(const QStringList& codes) {
    if (codes.isEmpty() ||
        std::any_of(codes.begin(), codes.end(), [](const QString& c) { return c.isEmpty(); })) {
        printUsageLine(kUsage);
        return 2;
    }
    if (!openCtlSession())
        return 1;
    QList<ListedLodgingTax> list;
    QStringList used;
    const std::optional<QStringList> masterCodes = ReadLodgingTaxMasterCodes();
    if (!masterCodes || !readList(list, used))
        return 1;
    QString unknown;
    const QStringList sql = LodgingTaxUseStatements(codes, *masterCodes, list, unknown);
    if (!unknown.isEmpty())
        return refused(QStringLiteral("「") + unknown +
                       QStringLiteral("」は宿泊税の一覧にも宿泊税マスタにもない地域です。"
                                      "地域は lodging-tax places で確かめてください。"));
    if (!runAll(sql))
        return 1;
    return places({});
}

int import(const QStringList& args) {
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        printUsageLine(kUsage);
        return 2;
    }
    const QString path = callerPath(args[0]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(path + QStringLiteral(": 読めません（") + file.errorString() +
                       QStringLiteral("）。"));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString error;
    const std::optional<QList<ListedLodgingTax>> rows = ParseLodgingTaxPlaces(text, error);
    if (!rows)
        return refused(path + QStringLiteral(": ") + error);
    if (rows->isEmpty())
        return refused(path + QStringLiteral(": 宿泊税の行がありません。"));
    if (!openCtlSession())
        return 1;
    const std::optional<QStringList> masterCodes = ReadLodgingTaxMasterCodes();
    if (!masterCodes || !runAll(LodgingTaxImportStatements(*rows, *masterCodes)))
        return 1;
    QString told;
    for (const ListedLodgingTax& row : *rows) {
        const QString code = row.rule.code;
        if (told.contains(QStringLiteral("「") + code + QStringLiteral("」")))
            continue;
        const auto count =
            std::count_if(rows->begin(), rows->end(), [&](const ListedLodgingTax& r) {
                return r.rule.code.compare(code, Qt::CaseInsensitive) == 0;
            });
        told +=
            QStringLiteral("「%1」の%2行を宿泊税の一覧に取り込みました").arg(code).arg(count) +
            (inUse(*masterCodes, code) ? QStringLiteral("（宿泊税マスタの行も置き換えました）。\n")
                                       : QStringLiteral("。\n"));
    }
    writeText(told);
    return 0;
}

} // namespace

int lodgingTaxCommand(const QStringList& args) {
    const QString what = args.value(0);
    if (what == u"places")
        return places(args.mid(1));
    if (what == u"use")
        return use(args.mid(1));
    if (what == u"import")
        return import(args.mid(1));
    printUsageLine(kUsage);
    return 2;
}

} // namespace kvx::ctl
