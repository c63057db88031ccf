#include "ctl/purge_register_command.h"

#include "baths/bath_rows.h"
#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "refusals/refusal_rows.h"
#include "register/register_rows.h"

#include <cstdio>

namespace kvx::ctl {

int purgeRegisterCommand(const QStringList& args) {
    const QDate before =
        args.size() == 2 && args[0] == u"--before" ? ParseEntryDate(args[1]) : QDate();
    if (!before.isValid()) {
        std::fprintf(stderr, "usage: kvxctl purge-register --before yyyy/mm/dd\n");
        return 2;
    }
    const QDate latest = LatestPurgeDate(QDate::currentDate());
    if (before > latest) {
        showMessage(QStringLiteral("チェックアウトから3年を過ぎていない宿泊者名簿は削除できません。"
                                   "--before には%1以前の日付を指定してください。")
                        .arg(latest.toString(QStringLiteral("yyyy/MM/dd"))),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<int> purged = PurgeRegister(before);
    if (!purged)
        return 1;
    const std::optional<int> refusals = PurgeRefusals(before);
    if (!refusals)
        return 1;
    const std::optional<int> bathLog = PurgeBathLog(before);
    if (!bathLog)
        return 1;
    writeText(QStringLiteral("%1\n%2\n%3\n").arg(*purged).arg(*refusals).arg(*bathLog));
    return 0;
}

} // namespace kvx::ctl
