#include "masters/master_messages.h"

#include "messages/message_box.h"

namespace kvx {

bool confirmSave() {
    return showMessage(QStringLiteral("編集したデータを保存しますか。"), MsgButtons::OkCancel,
                       MsgIcon::Information) == MsgResult::Ok;
}

void showSaved() {
    showMessage(QStringLiteral("正常に保存されました。"), MsgButtons::Ok, MsgIcon::Information);
}

void showInputError(const QString& text) {
    showMessage(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

bool SaveAsked(const std::function<std::optional<QString>()>& store, bool tellSuccess) {
    if (!confirmSave())
        return false;
    const std::optional<QString> refused = store();
    if (!refused)
        return false;
    if (!refused->isEmpty()) {
        showInputError(*refused);
        return false;
    }
    if (tellSuccess)
        showSaved();
    return true;
}

} // namespace kvx
