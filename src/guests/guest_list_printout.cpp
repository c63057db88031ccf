#include "guests/guest_list_printout.h"

#include "forms/workbook_preview.h"
#include "guests/guest_list_sheet.h"
#include "messages/message_box.h"

namespace kvx {

void PrintGuestList(QWidget* parent) {
    const std::optional<GuestListSheet> sheet = ReadGuestList();
    if (!sheet)
        return;
    if (sheet->guests == 0) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    // The workbook's name is the footer's "&F".
    PreviewNewWorkbook(parent, QStringLiteral("顧客一覧表.xlsx"),
                       [&](NewWorkbook& book) { FillGuestListBook(book, *sheet); });
}

} // namespace kvx
