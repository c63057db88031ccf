#include "ctl/stay_command.h"

#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "messages/message_box.h"
#include "stays/stay_model.h"

#include <cstdio>

namespace kvx::ctl {

namespace {} // namespace

int stayCommand(const QStringList& args) {
    QStringList rest = args;
    QDate checkIn;
    if (const qsizetype at = rest.indexOf(QStringLiteral("--checkin")); at >= 0) {
        checkIn = at + 1 < rest.size() ? ParseEntryDate(rest[at + 1]) : QDate();
        if (!checkIn.isValid())
            rest.clear(); // the usage below
        else
            rest.remove(at, 2);
    }
    const QDate day = rest.size() == 2 ? ParseEntryDate(rest[1]) : QDate();
    if (!day.isValid() || rest[0].trimmed().isEmpty()) {
        std::fprintf(stderr, "usage: kvxctl stay GUEST yyyy/mm/dd [--checkin yyyy/mm/dd]\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<QList<StayKey>> stays = StaysCovering(rest[0], day, checkIn);
    if (!stays)
        return 1;
    if (stays->isEmpty()) {
        showMessage(QStringLiteral("対象の利用データが見つかりません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return 1;
    }
    const std::optional<BillMasters> masters = ReadBillMasters();
    const std::optional<StayModel> model = masters ? LoadStayModel(stays->first()) : std::nullopt;
    if (!model)
        return 1;
    const std::optional<StayTotals> totals =
        ComputeStayTotals(model->lines, StayBillFacts(model->header), *masters, model->issued);
    if (!totals) {
        TellAmountTooLarge();
        return 1;
    }
    const std::optional<IssuedFigures> issued = ReadIssuedFigures(stays->first(), *masters);
    if (!issued)
        return 1;
    writeText(StayModelText(*model, *totals, *masters, *issued));
    return 0;
}

} // namespace kvx::ctl
