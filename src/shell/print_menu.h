// FR_DMPRINTX 帳票印刷メニュー — opens the printing windows (postcards, daily sales, sales for
// a period, the receipts issued, the local taxes' filing figures, the guest register, the
// day's cash-up, the day sheets, the business figures); the last button or F12 returns to the
// main menu.
#pragma once

#include "sub_menu.h"

namespace kvx {

class PrintMenu : public SubMenu {
public:
    explicit PrintMenu(QWidget* parent = nullptr);
};

} // namespace kvx
