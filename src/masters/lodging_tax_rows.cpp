#include "masters/lodging_tax_rows.h"

#include "billing/lodging_tax_rules.h"
#include "zulcom/query_helpers.h"

namespace kvx {

namespace {

QDate dateOf(const QString& text) {
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy/MM/dd"));
}

std::optional<Currency> amountOf(const QString& text) {
    const std::optional<Currency> amount = Currency::parse(text.trimmed());
    return amount && *amount >= Currency() ? amount : std::nullopt;
}

LodgingTaxRule ruleOf(const LodgingTaxRow& row) {
    LodgingTaxRule rule;
    rule.code = row.code.trimmed();
    rule.name = row.name.trimmed();
    rule.from = dateOf(row.from);
    rule.to = dateOf(row.to);
    rule.lower = amountOf(row.lower).value_or(Currency());
    if (!row.upper.trimmed().isEmpty())
        rule.upper = amountOf(row.upper);
    if (!row.amount.trimmed().isEmpty())
        rule.amount = amountOf(row.amount);
    else
        rule.rate = amountOf(row.rate);
    rule.childFree = row.childFree == u"1";
    return rule;
}

QString rowProblem(const LodgingTaxRow& row) {
    if (row.name.trimmed().isEmpty())
        return QStringLiteral("印字名称が未入力です。");
    if (!dateOf(row.from).isValid())
        return QStringLiteral("適用開始日が未入力か不正な値です。");
    if (!row.to.trimmed().isEmpty() && !dateOf(row.to).isValid())
        return QStringLiteral("適用終了日が不正な値です。");
    if (dateOf(row.to).isValid() && dateOf(row.to) < dateOf(row.from))
        return QStringLiteral("適用終了日が適用開始日より前です。");
    const std::optional<Currency> lower = amountOf(row.lower);
    if (!lower)
        return QStringLiteral("宿泊料金の下限が未入力か不正な値です。");
    if (!row.upper.trimmed().isEmpty()) {
        const std::optional<Currency> upper = amountOf(row.upper);
        if (!upper || *upper <= *lower)
            return QStringLiteral("宿泊料金の上限は下限より大きい金額にしてください。");
    }
    const bool amount = !row.amount.trimmed().isEmpty();
    const bool rate = !row.rate.trimmed().isEmpty();
    if (amount == rate)
        return QStringLiteral("税額と税率のどちらか一方を入力してください。");
    if (amount && !amountOf(row.amount))
        return QStringLiteral("税額が不正な値です。");
    if (rate && (!amountOf(row.rate) || *amountOf(row.rate) > Currency::fromYen(100)))
        return QStringLiteral("税率は0から100の値にしてください。");
    return {};
}

} // namespace

LodgingTaxRow LodgingTaxRow::of(const LodgingTaxRule& rule) {
    const auto date = [](QDate d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    };
    const auto money = [](const std::optional<Currency>& amount) {
        return amount ? amount->toString() : QString();
    };
    return {rule.code,
            rule.name,
            date(rule.from),
            date(rule.to),
            rule.lower.toString(),
            money(rule.upper),
            money(rule.amount),
            money(rule.rate),
            rule.childFree ? QStringLiteral("1") : QString()};
}

QString LodgingTaxSaveProblem(const QList<LodgingTaxRow>& rows) {
    QList<std::pair<int, LodgingTaxRule>> rules;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].kept())
            continue;
        if (const QString problem = rowProblem(rows[i]); !problem.isEmpty())
            return QStringLiteral("%1行目：").arg(i + 1) + problem;
        rules.append({i + 1, ruleOf(rows[i])});
    }
    return LodgingTaxOverlapProblem(rules);
}

QList<LodgingTaxRule> LodgingTaxRulesOf(const QList<LodgingTaxRow>& rows) {
    QList<LodgingTaxRule> rules;
    for (const LodgingTaxRow& row : rows) {
        if (row.kept())
            rules.append(ruleOf(row));
    }
    return rules;
}

QStringList LodgingTaxSaveStatements(const QList<LodgingTaxRow>& rows,
                                     const QStringList& authorities, bool dayUseBathTaxFree) {
    QStringList sql = {QStringLiteral("DELETE FROM T_KVX_SYUKUZEI")};
    for (const LodgingTaxRule& rule : LodgingTaxRulesOf(rows))
        sql << LodgingTaxRuleInsertSql(rule);
    sql << QStringLiteral("DELETE FROM T_KVX_SYUKUZEIUSE");
    for (const QString& code : authorities)
        sql << QStringLiteral("INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES (") +
                   ToSqlLiteral(code) + u')';
    sql << QStringLiteral("DELETE FROM T_KVX_NYUTOZEISET")
        << QStringLiteral("INSERT INTO T_KVX_NYUTOZEISET (HIGAERIMEN) VALUES (%1)")
               .arg(dayUseBathTaxFree ? 1 : 0);
    return sql;
}

} // namespace kvx
