#include "master_menu.h"

#include "baths/bath_window.h"
#include "journal/account_window.h"
#include "masters/charge_item_window.h"
#include "masters/environment_window.h"
#include "masters/holiday_window.h"
#include "masters/inn_profile_window.h"
#include "masters/lodging_tax_window.h"
#include "masters/meal_place_window.h"
#include "masters/payment_method_window.h"
#include "masters/room_window.h"
#include "masters/staff_window.h"
#include "masters/usage_class_window.h"
#include "menu_buttons.h"

#include <QPushButton>

namespace kvx {

MasterMenu::MasterMenu(QWidget* parent)
    : SubMenu(QStringLiteral("FR_MSTMNTXX"), QStringLiteral("マスタ保守メニュー"),
              {QStringLiteral("利用者マスタ"), QStringLiteral("利用項目マスタ"),
               QStringLiteral("動作環境設定マスタ"), QStringLiteral("部屋マスタ"),
               QStringLiteral("入湯税設定マスタ"), QStringLiteral("祝日マスタ"),
               QStringLiteral("従業員マスタ"), QStringLiteral("宿泊税マスタ"),
               QStringLiteral("支払方法マスタ"), QStringLiteral("食事場所マスタ"),
               QStringLiteral("勘定科目マスタ"), QStringLiteral("浴槽マスタ"),
               QStringLiteral("前画面に戻る")},
              parent) {
    // In the order of the buttons; the last button closes the menu.
    void (*const windows[])(QWidget*) = {
        openMenuWindow<InnProfileWindow>,    openMenuWindow<ChargeItemWindow>,
        openMenuWindow<EnvironmentWindow>,   openMenuWindow<RoomWindow>,
        openMenuWindow<UsageClassWindow>,    openMenuWindow<HolidayWindow>,
        openMenuWindow<StaffWindow>,         openMenuWindow<LodgingTaxWindow>,
        openMenuWindow<PaymentMethodWindow>, openMenuWindow<MealPlaceWindow>,
        openMenuWindow<AccountWindow>,       openMenuWindow<BathWindow>,
    };
    for (int i = 0; i < int(std::size(windows)); ++i)
        connect(menuButton(i), &QPushButton::clicked, this,
                [this, open = windows[i]] { open(this); });
}

} // namespace kvx
