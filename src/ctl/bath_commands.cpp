#include "ctl/bath_commands.h"

#include "baths/bath_log_sheet.h"
#include "baths/bath_rows.h"
#include "ctl/ctl_session.h"
#include "ctl/print_options.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "values/line_text.h"

#include <QHash>
#include <cstdio>

namespace kvx::ctl {

namespace {

const char* const kBathUsage = "bath add CODE NAME --kind 循環式|掛け流し --change-days N "
                               "[--chlorine MIN-MAX] [--per-day N] | bath list";
const char* const kLogUsage = "bathlog add BATH yyyy/mm/dd --time hh:mm --staff ID "
                              "[--chlorine X] [--changed] [--cleaned] [--accept]";

// Options with a value each, and flags; each at most once. nullopt on anything else.
std::optional<QHash<QString, QString>> options(const QStringList& args, const QStringList& valued,
                                               const QStringList& flags) {
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (values.contains(args[i]))
            return std::nullopt;
        if (flags.contains(args[i])) {
            values.insert(args[i], QString());
        } else if (valued.contains(args[i]) && i + 1 < args.size()) {
            values.insert(args[i], args[i + 1]);
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return values;
}

// A whole number from the text, or `fallback` for none given; nullopt for a text not a number.
std::optional<int> number(const QHash<QString, QString>& values, const QString& option,
                          int fallback) {
    if (!values.contains(option))
        return fallback;
    bool ok = false;
    const int value = values.value(option).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void tell(const QString& text) {
    showMessage(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

int addBath(const QStringList& args) {
    const std::optional<QHash<QString, QString>> values =
        args.size() < 2 ? std::nullopt
                        : options(args.mid(2),
                                  {QStringLiteral("--kind"), QStringLiteral("--change-days"),
                                   QStringLiteral("--chlorine"), QStringLiteral("--per-day")},
                                  {});
    if (!values || !values->contains(QStringLiteral("--kind")) ||
        !values->contains(QStringLiteral("--change-days"))) {
        printUsageLine(kBathUsage);
        return 2;
    }
    Bath bath;
    bool codeOk = false;
    bath.code = args[0].toInt(&codeOk);
    bath.name = args[1];
    const std::optional<BathKind> kind = ParseBathKind(values->value(QStringLiteral("--kind")));
    const std::optional<int> days = number(*values, QStringLiteral("--change-days"), 0);
    const std::optional<int> perDay = number(*values, QStringLiteral("--per-day"), 2);
    const QStringList limits =
        values->value(QStringLiteral("--chlorine"), QStringLiteral("0.4-1.0")).split(u'-');
    const std::optional<int> low = ParseChlorine(limits.value(0));
    const std::optional<int> high = ParseChlorine(limits.value(1));
    QString problem;
    if (!codeOk)
        problem = QStringLiteral("浴槽のコードは1以上の数で指定してください。");
    else if (!kind)
        problem = QStringLiteral("--kind は 循環式 または 掛け流し を指定してください。");
    else if (!days || !perDay)
        problem = QStringLiteral("--change-days と --per-day は数で指定してください。");
    else if (limits.size() != 2 || !low || !high)
        problem = QStringLiteral("--chlorine は 下限-上限（例 0.4-1.0）で指定してください。");
    if (problem.isEmpty()) {
        bath.kind = *kind;
        bath.changeDays = *days;
        bath.measuresPerDay = *perDay;
        bath.chlorineMin = *low;
        bath.chlorineMax = *high;
        if (!openCtlSession())
            return 1;
        if (SaveBath(bath, problem))
            return 0;
        if (problem.isEmpty())
            return 1;
    }
    tell(problem + QStringLiteral("\n何も記録していません。"));
    return 1;
}

int listBaths() {
    if (!openCtlSession())
        return 1;
    const std::optional<QList<Bath>> baths = LoadBaths();
    if (!baths)
        return 1;
    QString text = tabSeparatedLine({QStringLiteral("コード"), QStringLiteral("浴槽名"),
                                     QStringLiteral("方式"), QStringLiteral("換水日数"),
                                     QStringLiteral("塩素下限"), QStringLiteral("塩素上限"),
                                     QStringLiteral("測定回数")});
    for (const Bath& b : *baths)
        text += tabSeparatedLine({QString::number(b.code), b.name, BathKindText(b.kind),
                                  QString::number(b.changeDays), ChlorineText(b.chlorineMin),
                                  ChlorineText(b.chlorineMax), QString::number(b.measuresPerDay)});
    writeText(text);
    return 0;
}

} // namespace

int bathCommand(const QStringList& args) {
    if (args.value(0) == u"add")
        return addBath(args.mid(1));
    if (args.size() == 1 && args[0] == u"list")
        return listBaths();
    printUsageLine(kBathUsage);
    return 2;
}

int bathLogCommand(const QStringList& args) {
    const std::optional<QHash<QString, QString>> values =
        args.size() < 3 || args[0] != u"add"
            ? std::nullopt
            : options(args.mid(3),
                      {QStringLiteral("--time"), QStringLiteral("--staff"),
                       QStringLiteral("--chlorine")},
                      {QStringLiteral("--changed"), QStringLiteral("--cleaned"),
                       QStringLiteral("--accept")});
    if (!values) {
        printUsageLine(kLogUsage);
        return 2;
    }
    BathLogEntry entry;
    bool codeOk = false;
    entry.bath = args[1].toInt(&codeOk);
    entry.date = ParseEntryDate(args[2]);
    entry.time = values->value(QStringLiteral("--time"));
    entry.staff = values->value(QStringLiteral("--staff"));
    entry.changed = values->contains(QStringLiteral("--changed"));
    entry.cleaned = values->contains(QStringLiteral("--cleaned"));
    if (values->contains(QStringLiteral("--chlorine"))) {
        entry.chlorine = ParseChlorine(values->value(QStringLiteral("--chlorine")));
        if (!entry.chlorine) {
            tell(QStringLiteral("遊離残留塩素は 0～10 mg/L の数値（例 0.45）で入力してください。\n"
                                "何も記録していません。"));
            return 1;
        }
    }
    if (!codeOk) {
        tell(QStringLiteral("浴槽のコードは数で指定してください。\n何も記録していません。"));
        return 1;
    }
    if (!openCtlSession())
        return 1;
    QString problem;
    QStringList warnings;
    const bool accepted = values->contains(QStringLiteral("--accept"));
    if (SaveBathLogEntry(entry, QDate::currentDate(), accepted, problem, warnings)) {
        // What was accepted is still said, as the window marks it.
        for (const QString& warning : warnings)
            std::fprintf(stderr, "%s\n", qPrintable(warning));
        return 0;
    }
    if (!warnings.isEmpty())
        tell(warnings.join(u'\n') +
             QStringLiteral("\nこのまま記録するには --accept を付けてください。何も記録していま"
                            "せん。"));
    else if (!problem.isEmpty())
        tell(problem + QStringLiteral("\n何も記録していません。"));
    return 1;
}

int printBathLogCommand(const QStringList& args) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    const QDate month =
        options.arguments.size() == 1 ? ParseEntryMonth(options.arguments[0]) : QDate();
    if (!month.isValid() || options.cells == !options.pdfFile.isEmpty()) {
        std::fprintf(stderr, "usage: kvxctl print bathlog yyyy/mm (--cells | --pdf FILE)\n");
        return 2;
    }
    const std::optional<QList<Bath>> baths = LoadBaths();
    if (!baths)
        return 1;
    if (baths->isEmpty()) {
        tell(QStringLiteral("浴槽が登録されていません（kvxctl bath add）。"));
        return 1;
    }
    const std::optional<BathLogSheet> read = ReadBathLogMonthSheet(*baths, month);
    if (!read)
        return 1;
    const BathLogSheet& sheet = *read;
    if (options.cells) {
        writeText(cellsAsText(sheet.cells));
        return 0;
    }
    return renderNewWorkbookPdf(
               QStringLiteral("浴槽の衛生管理記録.xlsx"),
               [&](NewWorkbook& book) { FillBathLogBook(book, sheet); }, options.pdfFile)
               ? 0
               : 1;
}

} // namespace kvx::ctl
