#include "master_menu.h"

#include "masters/charge_item_window.h"
#include "masters/environment_window.h"
#include "masters/usage_class_window.h"
#include "menu_buttons.h"

#include <QPushButton>

namespace kvx {

FR_MSTMNTXX::FR_MSTMNTXX(QWidget* parent)
    : SubMenu(QStringLiteral("FR_MSTMNTXX"), QStringLiteral("マスタ保守メニュー"),
              {QStringLiteral("利用者マスタ"), QStringLiteral("利用項目マスタ"),
               QStringLiteral("動作環境設定マスタ"), QStringLiteral("部屋マスタ"),
               QStringLiteral("入湯税設定マスタ"), QStringLiteral("祝日マスタ"),
               QStringLiteral("従業員マスタ"), QStringLiteral("前画面に戻る")},
              parent) {
    connect(menuButton(1), &QPushButton::clicked, this,
            [this] { openMenuWindow<FR_MSTRIYOX>(this); });
    connect(menuButton(2), &QPushButton::clicked, this,
            [this] { openMenuWindow<FR_MSTENVXX>(this); });
    connect(menuButton(4), &QPushButton::clicked, this,
            [this] { openMenuWindow<FR_SOKYAKUX>(this); });
}

} // namespace kvx
