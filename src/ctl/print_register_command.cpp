// kvxctl print register FROM TO: the guest register of the stays arriving in the range, as
// cells, a PDF or CSV; the files readable only by the inn's account.
#include "ctl/print_command.h"
#include "ctl/private_printout.h"
#include "messages/message_box.h"
#include "register/register_list.h"

namespace kvx::ctl {

int printRegisterCommand(const QStringList& args) {
    PrivatePrintout printout;
    if (!parsePrivatePrintout(args,
                              "usage: kvxctl print register FROM TO (--cells | --pdf FILE | --csv "
                              "FILE)   dates yyyy/mm/dd",
                              printout))
        return 2;
    const std::optional<QList<RegisterLine>> lines = LoadRegisterLines(printout.from, printout.to);
    if (!lines)
        return 1;
    if (lines->isEmpty()) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return 1;
    }
    const RegisterSheet sheet = RegisterListSheet(*lines, printout.from, printout.to);
    return writePrivatePrintout(
        printout, [&] { return RegisterListCsv(*lines); }, sheet.cells,
        QStringLiteral("宿泊者名簿.xlsx"),
        [&](NewWorkbook& book) { FillRegisterBook(book, sheet); });
}

} // namespace kvx::ctl
