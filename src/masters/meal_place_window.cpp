#include "masters/meal_place_window.h"

#include "meals/meal_settings.h"

namespace kvx {

MealPlaceWindow::MealPlaceWindow(QWidget* parent)
    : CodeListWindow({QStringLiteral("FR_SYOKUBAX"), QStringLiteral("食事場所マスタ"),
                      QStringLiteral("宿泊の食事・送迎で選び、調理場連絡表に印刷する食事場所です。"
                                     "宿泊で使われている場所は削除できません。"),
                      QStringLiteral("SP_SYOKUBAX"), QStringLiteral("食事場所名称")},
                     parent) {
    loadGrid();
}

std::optional<QList<CodeName>> MealPlaceWindow::readList() const {
    return LoadMealPlaces();
}

std::optional<QString> MealPlaceWindow::saveList(const QList<CodeName>& list) const {
    return SaveMealPlaces(list);
}

} // namespace kvx
