#include "ctl/receipt_commands.h"

#include "billing/stay_bills.h"
#include "ctl/ctl_session.h"
#include "ctl/print_stay_choice.h"
#include "ctl/text_output.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_register.h"
#include "zulcom/record_queries.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

const char* const kIssueUsage = "kvxctl issue GUEST DATE N [--checkin yyyy/mm/dd] "
                                "[--pay METHOD[:AMOUNT][,METHOD:AMOUNT]]";
const char* const kReopenUsage = "kvxctl reopen GUEST DATE [--checkin yyyy/mm/dd]";

int usage(const char* line) {
    std::fprintf(stderr, "usage: %s\n", line);
    return 2;
}

int refuse(const char* command, const QString& text) {
    std::fprintf(stderr, "kvxctl %s: %s\n", command, text.toUtf8().constData());
    return 1;
}

// What both commands are given: the stay's guest and date (and check-in), and the words left.
struct StayWords {
    QString guest;
    QDate day;
    QDate checkIn;
    QStringList rest;
};

// Takes --checkin and, when `option` is given, that option's value out of the words; false on
// a wrong call (a missing value, an unknown option, a date that is none).
bool readStayWords(const char* command, const QStringList& args, const QString& option,
                   std::optional<QString>& value, StayWords& words) {
    QStringList rest = args;
    if (!takeCheckInOption(command, rest, words.checkIn))
        return false;
    if (const qsizetype at = option.isEmpty() ? -1 : rest.indexOf(option); at >= 0) {
        if (at + 1 >= rest.size())
            return false;
        value = rest.at(at + 1);
        rest.remove(at, 2);
    }
    for (const QString& word : rest) {
        if (word.startsWith(QStringLiteral("--")))
            return false;
    }
    if (rest.size() < 2 || rest.at(0).trimmed().isEmpty())
        return false;
    words.guest = rest.takeFirst();
    words.day = ParseEntryDate(rest.takeFirst());
    words.rest = rest;
    return words.day.isValid();
}

// The serials of the stay's receipts that stand (not voided), in order; nullopt when the
// query failed.
std::optional<QList<qint64>> standingSerials(const StayKey& stay) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT SERIALNO FROM T_KVX_RECEIPT WHERE VOIDED IS NULL AND") +
                    StayCondition(stay) + QStringLiteral(" ORDER BY SERIALNO"));
    if (!r)
        return std::nullopt;
    QList<qint64> serials;
    for (; !r->eof(); r->moveNext())
        serials.append(fieldText(*r, u"SERIALNO").toLongLong());
    closeRecords(r);
    return serials;
}

void writeSerials(const QList<qint64>& serials) {
    QString out;
    for (qint64 serial : serials)
        out += ReceiptSerialText(serial) + u'\n';
    writeText(out);
}

} // namespace

int issueCommand(const QStringList& args) {
    StayWords words;
    std::optional<QString> pay;
    if (!readStayWords("issue", args, QStringLiteral("--pay"), pay, words) ||
        words.rest.size() != 1)
        return usage(kIssueUsage);
    bool numberOk = false;
    const int receipt = words.rest.first().toInt(&numberOk);
    if (!numberOk || receipt < 1 || receipt > 5)
        return usage(kIssueUsage);
    if (!openCtlSession())
        return 1;
    PaymentChoice payment;
    if (pay) {
        const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
        if (!methods)
            return 1;
        const auto parsed = ParsePaymentChoice(*pay, *methods);
        if (const QString* refused = std::get_if<QString>(&parsed))
            return refuse("issue", *refused);
        payment = std::get<PaymentChoice>(parsed);
    }
    const std::optional<StayKey> stay =
        oneStayCovering("issue", words.guest, words.day, words.checkIn);
    if (!stay)
        return 1;
    const std::optional<QList<int>> open = OpenReceiptNumbers(*stay);
    if (!open)
        return 1;
    if (!open->contains(receipt))
        return refuse("issue", QStringLiteral("印刷するデータがありません。"));
    const std::optional<QList<Statement>> statements = StayStatements(*stay, {receipt});
    QList<qint64> serials;
    // Archived, not printed: a script has no printer to stand at.
    if (!statements || IssueStatements(*statements, payment, &serials).isEmpty())
        return 1;
    writeSerials(serials);
    return 0;
}

int reopenCommand(const QStringList& args) {
    StayWords words;
    std::optional<QString> unused;
    if (!readStayWords("reopen", args, QString(), unused, words) || !words.rest.isEmpty())
        return usage(kReopenUsage);
    if (!openCtlSession())
        return 1;
    const std::optional<StayKey> stay =
        oneStayCovering("reopen", words.guest, words.day, words.checkIn);
    if (!stay)
        return 1;
    // As F7, which is there only while the stay has receipted lines.
    const std::optional<QList<ReceiptGroup>> issued =
        ReadReceiptGroups(StayCondition(*stay), false);
    if (!issued)
        return 1;
    if (issued->isEmpty())
        return refuse("reopen", QStringLiteral("発行済みの領収書がありません。"));
    const std::optional<QList<qint64>> serials = standingSerials(*stay);
    if (!serials || !RevertStayReceipts(*stay))
        return 1;
    writeSerials(*serials);
    return 0;
}

} // namespace kvx::ctl
