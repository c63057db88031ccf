#include "ctl/refusal_commands.h"

#include "ctl/ctl_session.h"
#include "ctl/private_printout.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "refusals/refusal_grounds.h"
#include "refusals/refusal_list.h"
#include "values/line_text.h"

#include <QHash>

namespace kvx::ctl {

namespace {

const char* const kAddUsage =
    "refusal add --date yyyy/mm/dd --time hh:mm [--name NAME] [--contact C] "
    "[--description D] --staff ID --ground N [--reason TEXT] [--action TEXT] | refusal grounds";

const QStringList kAddOptions = {
    QStringLiteral("--date"),    QStringLiteral("--time"),        QStringLiteral("--name"),
    QStringLiteral("--contact"), QStringLiteral("--description"), QStringLiteral("--staff"),
    QStringLiteral("--ground"),  QStringLiteral("--reason"),      QStringLiteral("--action")};

// Each option once, each with its value; nullopt otherwise.
std::optional<QHash<QString, QString>> options(const QStringList& args) {
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (!kAddOptions.contains(args[i]) || i + 1 >= args.size() || values.contains(args[i]))
            return std::nullopt;
        values.insert(args[i], args[i + 1]);
    }
    return values;
}

int grounds() {
    QString text = tabSeparatedLine(
        {QStringLiteral("コード"), QStringLiteral("事由"), QStringLiteral("法の定め")});
    for (const RefusalGround& ground : RefusalGrounds())
        text += tabSeparatedLine({QString::number(ground.code), ground.label, ground.law});
    writeText(text);
    return 0;
}

int add(const QStringList& args) {
    const std::optional<QHash<QString, QString>> values = options(args);
    if (!values) {
        printUsageLine(kAddUsage);
        return 2;
    }
    Refusal refusal;
    const QString date = values->value(QStringLiteral("--date"));
    refusal.date = ParseEntryDate(date);
    refusal.time = values->value(QStringLiteral("--time"));
    refusal.name = values->value(QStringLiteral("--name"));
    refusal.contact = values->value(QStringLiteral("--contact"));
    refusal.description = values->value(QStringLiteral("--description"));
    refusal.staff = values->value(QStringLiteral("--staff"));
    bool groundOk = false;
    refusal.ground = values->value(QStringLiteral("--ground")).toInt(&groundOk);
    if (!groundOk)
        refusal.ground = 0;
    refusal.reason = values->value(QStringLiteral("--reason"));
    refusal.action = values->value(QStringLiteral("--action"));
    if (!openCtlSession())
        return 1;
    QString problem;
    const std::optional<int> no = SaveRefusal(refusal, QDate::currentDate(), problem);
    if (!no) {
        if (!problem.isEmpty())
            showMessage(problem + QStringLiteral("\n何も記録していません。"), MsgButtons::Ok,
                        MsgIcon::Exclamation);
        return 1;
    }
    writeText(QStringLiteral("%1\n").arg(*no));
    return 0;
}

} // namespace

int refusalCommand(const QStringList& args) {
    if (args.value(0) == u"add")
        return add(args.mid(1));
    if (args.size() == 1 && args[0] == u"grounds")
        return grounds();
    printUsageLine(kAddUsage);
    return 2;
}

int printRefusalsCommand(const QStringList& args) {
    PrivatePrintout printout;
    if (!parsePrivatePrintout(args,
                              "usage: kvxctl print refusals FROM TO (--cells | --pdf FILE | --csv "
                              "FILE)   dates yyyy/mm/dd",
                              printout))
        return 2;
    const std::optional<QList<Refusal>> refusals = LoadRefusals(printout.from, printout.to);
    const std::optional<QList<StaffMember>> staff = ReadStaffMembers();
    if (!refusals || !staff)
        return 1;
    if (refusals->isEmpty()) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return 1;
    }
    const RefusalSheet sheet = RefusalListSheet(*refusals, *staff, printout.from, printout.to);
    return writePrivatePrintout(
        printout, [&] { return RefusalListCsv(*refusals, *staff); }, sheet.cells,
        QStringLiteral("宿泊拒否の記録.xlsx"),
        [&](NewWorkbook& book) { FillRefusalBook(book, sheet); });
}

} // namespace kvx::ctl
