#include "about_box.h"

#include "messages/message_box.h"
#include "zulcom/app_folder.h"

namespace kvx {

QString AboutText() {
    return SYSTEM_TITLE + QStringLiteral(" (kvx)\r\nバージョン %1\r\nデータフォルダ: %2")
                              .arg(QStringLiteral(KVX_VERSION), appFolder());
}

void ShowAboutBox() {
    showMessage(AboutText(), MsgButtons::Ok, MsgIcon::Information,
                QStringLiteral("バージョン情報"));
}

} // namespace kvx
