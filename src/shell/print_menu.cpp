#include "print_menu.h"

namespace kvx {

FR_DMPRINTX::FR_DMPRINTX(QWidget* parent)
    : SubMenu(QStringLiteral("FR_DMPRINTX"), QStringLiteral("帳票印刷メニュー"),
              {QStringLiteral("DM印刷"), QStringLiteral("日次売上集計表印刷"),
               QStringLiteral("売上集計表印刷（期間指定）"), QString(), QString(),
               QStringLiteral("前画面に戻る")},
              parent) {}

} // namespace kvx
