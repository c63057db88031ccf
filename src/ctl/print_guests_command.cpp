// kvxctl print guests: the guest list as the guest search window prints it.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "guests/guest_list_sheet.h"
#include "messages/message_box.h"

#include <cstdio>

namespace kvx::ctl {

int printGuestsCommand(const QStringList& args) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    if (!options.arguments.isEmpty() ||
        !cellsOrPdfGiven(options, "print guests (--cells | --pdf FILE)"))
        return 2;
    const std::optional<GuestListSheet> sheet = ReadGuestList();
    if (!sheet)
        return 1;
    if (sheet->guests == 0) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return 1;
    }
    if (options.cells) {
        writeText(cellsAsText(sheet->cells));
        return 0;
    }
    const bool rendered = renderWorkbookPdf(
        QStringLiteral("顧客一覧表.xlsx"),
        [&](const QString& path) {
            NewWorkbook book;
            FillGuestListBook(book, *sheet);
            if (book.save(path))
                return true;
            std::fprintf(stderr, "%s\n", book.errorString().toUtf8().constData());
            return false;
        },
        options.pdfFile);
    return rendered ? 0 : 1;
}

} // namespace kvx::ctl
