#include "billing/lodging_tax_places.h"

#include <QFile>

namespace kvx {

namespace {

constexpr qsizetype kColumns = 10;

std::optional<QDate> dateCell(const QString& text) {
    if (text.isEmpty())
        return QDate();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<std::optional<Currency>> moneyCell(const QString& text) {
    if (text.isEmpty())
        return std::optional<Currency>();
    const std::optional<Currency> amount = Currency::parse(text);
    if (!amount || *amount < Currency())
        return std::nullopt;
    return amount;
}

} // namespace

std::optional<QList<ListedLodgingTax>> ParseLodgingTaxPlaces(const QString& text, QString& error) {
    QList<ListedLodgingTax> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString(lines.at(n)).remove(u'\r');
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        const auto fail = [&](const QString& what) {
            error = QStringLiteral("%1行目: ").arg(n + 1) + what;
            return std::nullopt;
        };
        if (cells.size() != kColumns)
            return fail(QStringLiteral("列が%1ではありません").arg(kColumns));
        const auto from = dateCell(cells[2]);
        const auto to = dateCell(cells[3]);
        const auto lower = moneyCell(cells[4]);
        const auto upper = moneyCell(cells[5]);
        const auto amount = moneyCell(cells[6]);
        const auto rate = moneyCell(cells[7]);
        if (cells[0].isEmpty() || cells[1].isEmpty())
            return fail(QStringLiteral("地域か名称がありません"));
        if (!from || !to || !from->isValid() || (to->isValid() && *to < *from))
            return fail(QStringLiteral("適用期間が不正です"));
        if (!lower || !upper || !amount || !rate ||
            (*upper && **upper <= lower->value_or(Currency())))
            return fail(QStringLiteral("料金帯か税額が不正です"));
        if (amount->has_value() == rate->has_value())
            return fail(QStringLiteral("税額か税率のどちらか一方が要ります"));
        if (cells[8] != u"0" && cells[8] != u"1")
            return fail(QStringLiteral("子供免除は0か1です"));
        const LodgingTaxRule rule{
            cells[0], cells[1], *from,           *to, lower->value_or(Currency()), *upper,
            *amount,  *rate,    cells[8] == u"1"};
        if (const QString problem = rule.problem(); !problem.isEmpty())
            return fail(problem);
        rows.append({rule, cells[9].trimmed(), int(n + 1)});
    }
    QList<std::pair<int, LodgingTaxRule>> numbered;
    for (const ListedLodgingTax& row : rows)
        numbered.append({row.line, row.rule});
    if (const QString overlap = LodgingTaxOverlapProblem(numbered); !overlap.isEmpty()) {
        error = overlap;
        return std::nullopt;
    }
    return rows;
}

QList<ListedLodgingTax> StartingLodgingTaxList() {
    QFile file(QStringLiteral(":/kvx/lodging_tax_places.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString error;
    // The file is part of the program and its test reads it: it always parses.
    return ParseLodgingTaxPlaces(QString::fromUtf8(file.readAll()), error)
        .value_or(QList<ListedLodgingTax>());
}

QList<LodgingTaxRule> StartingLodgingTaxPlaces() {
    QList<LodgingTaxRule> rules;
    for (const ListedLodgingTax& row : StartingLodgingTaxList())
        rules.append(row.rule);
    return rules;
}

} // namespace kvx
