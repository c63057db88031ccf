#include "journal/journal_export.h"

#include "billing/receipt_payments.h"
#include "files/saved_file.h"

#include <QDir>

namespace kvx {

namespace {

QString yen(Currency amount) {
    return QStringLiteral("%L1").arg(amount.roundedYen());
}

// Adds `amount` to `sum` as a credit (negative for a debit).
[[nodiscard]] bool addCredit(Currency& sum, const JournalLine& line, Currency amount) {
    return line.debit ? sum.subtract(amount) : sum.add(amount);
}

[[nodiscard]] bool addLine(JournalTotals& t, const JournalLine& line) {
    const QString& key = line.posting;
    const Currency base = line.amount - line.tax;
    if (!addCredit(line.reduced ? t.taxReduced : t.taxStandard, line, line.tax))
        return false;
    if (key == posting::kSalesStandard)
        return addCredit(t.salesStandard, line, base);
    if (key == posting::kSalesReduced)
        return addCredit(t.salesReduced, line, base);
    if (key == posting::kSalesNonTaxable)
        return addCredit(t.salesNonTaxable, line, base);
    if (key == posting::kService)
        return addCredit(t.service, line, base);
    if (key == posting::kAdvance)
        return addCredit(t.advances, line, base);
    if (key == posting::kBathTax)
        return addCredit(t.bathTax, line, base);
    if (key == posting::kDeposit)
        return addCredit(t.deposits, line, -base);
    if (key == posting::kLodgingTax || key.startsWith(posting::kLodgingTax + u'.'))
        return addCredit(t.lodgingTax[key.mid(posting::kLodgingTax.size() + 1)], line, base);
    if (key.startsWith(posting::kPayment + u'.'))
        return addCredit(t.payments[key.mid(posting::kPayment.size() + 1).toInt()], line, -base);
    return true;
}

} // namespace

std::optional<JournalTotals> JournalTotalsOf(const QList<JournalEntry>& entries) {
    JournalTotals t;
    t.entries = int(entries.size());
    for (const JournalEntry& entry : entries) {
        const auto sides = EntrySides(entry);
        if (!sides || !t.debits.add(sides->first) || !t.credits.add(sides->second))
            return std::nullopt;
        for (const JournalLine& line : entry.lines) {
            if (!addLine(t, line))
                return std::nullopt;
        }
    }
    return t;
}

QStringList JournalTotalsLines(const JournalTotals& t) {
    QStringList lines = {
        QStringLiteral("仕訳数\t%1").arg(t.entries),
        QStringLiteral("借方合計\t") + yen(t.debits),
        QStringLiteral("貸方合計\t") + yen(t.credits),
        QStringLiteral("売上（標準税率・税抜）\t") + yen(t.salesStandard),
        QStringLiteral("売上（軽減税率・税抜）\t") + yen(t.salesReduced),
        QStringLiteral("非課税売上\t") + yen(t.salesNonTaxable),
        QStringLiteral("サービス料（税抜）\t") + yen(t.service),
        QStringLiteral("消費税（標準税率）\t") + yen(t.taxStandard),
        QStringLiteral("消費税（軽減税率）\t") + yen(t.taxReduced),
        QStringLiteral("立替金\t") + yen(t.advances),
        QStringLiteral("予約金・クーポン\t") + yen(t.deposits),
        QStringLiteral("入湯税\t") + yen(t.bathTax),
    };
    for (auto it = t.lodgingTax.cbegin(); it != t.lodgingTax.cend(); ++it)
        lines << QStringLiteral("宿泊税") +
                     (it.key().isEmpty() ? QString() : u'（' + it.key() + u'）') + u'\t' + yen(*it);
    const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
    for (auto it = t.payments.cbegin(); it != t.payments.cend(); ++it) {
        QString name = QString::number(it.key());
        for (const PaymentMethod& m : methods.value_or(QList<PaymentMethod>())) {
            if (m.code == it.key())
                name = m.name;
        }
        lines << QStringLiteral("入金：") + name + u'\t' + yen(*it);
    }
    return lines;
}

std::optional<std::variant<JournalTotals, QString>>
ExportJournal(const JournalExportRequest& request) {
    using Result = std::variant<JournalTotals, QString>;
    if (!request.from.isValid() || !request.to.isValid() || request.from > request.to)
        return Result(QStringLiteral("期間が正しくありません。"));
    const auto read = ReadJournalEntries(request.from, request.to, request.entries);
    const std::optional<AccountsByPosting> accounts = read ? ReadAccounts() : std::nullopt;
    if (!accounts)
        return std::nullopt;
    if (const QString* problem = std::get_if<QString>(&*read))
        return Result(*problem);
    const QList<JournalEntry>& entries = std::get<QList<JournalEntry>>(*read);
    if (entries.isEmpty())
        return Result(QStringLiteral("この期間に発行・取消した領収書はありません。"));
    for (const JournalEntry& entry : entries) {
        const auto sides = EntrySides(entry);
        if (!sides || sides->first != sides->second)
            return Result(entry.description +
                          QStringLiteral(" の仕訳の借方と貸方が一致しないため、書き出せません。"));
    }
    const std::optional<JournalTotals> totals = JournalTotalsOf(entries);
    if (!totals)
        return Result(QStringLiteral("金額が大きすぎるため集計できません。"));
    const auto written = WriteJournal(request.layout, entries, *accounts, request.write);
    if (const QString* problem = std::get_if<QString>(&written))
        return Result(*problem);
    // Whole or not at all: what was there before stays until the new file is complete, also
    // when the disk fills up while it is written.
    QString error;
    if (!saveFile(request.path, std::get<QByteArray>(written), error))
        return Result(QStringLiteral("ファイル ") + QDir::toNativeSeparators(request.path) +
                      QStringLiteral(" に書き込めません。\n") + error);
    return Result(*totals);
}

} // namespace kvx
