#include "masters/edit_guard.h"

#include "messages/message_box.h"

namespace kvx {

bool ConfirmLeavingEdits(const std::function<bool()>& save) {
    switch (showMessage(QStringLiteral("画面上のデータは編集されています。"
                                       "編集済みデータを保存して終了しますか。"),
                        MsgButtons::YesNoCancel, MsgIcon::Information)) {
    case MsgResult::No:
        return true;
    case MsgResult::Yes:
        if (!save())
            return false;
        showMessage(QStringLiteral("正常に保存されました。"), MsgButtons::Ok, MsgIcon::Information);
        return true;
    default:
        return false;
    }
}

} // namespace kvx
