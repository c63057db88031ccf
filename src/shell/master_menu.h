// FR_MSTMNTXX マスタ保守メニュー — opens the master windows; the last button or F12 returns to
// the main menu.
#pragma once

#include "sub_menu.h"

namespace kvx {

class MasterMenu : public SubMenu {
public:
    explicit MasterMenu(QWidget* parent = nullptr);
};

} // namespace kvx
