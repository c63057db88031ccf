// FR_SYOKUBAX 食事場所マスタ — the places meals are served in (T_KVX_SYOKUBASYO), as a stay's
// meal details and the kitchen's sheet name them; a place a stay or the inn's defaults still
// name is not removed.
#pragma once

#include "masters/code_list_window.h"

namespace kvx {

class MealPlaceWindow : public CodeListWindow {
    Q_OBJECT
public:
    explicit MealPlaceWindow(QWidget* parent = nullptr);

protected:
    std::optional<QList<CodeName>> readList() const override;
    std::optional<QString> saveList(const QList<CodeName>& list) const override;
};

} // namespace kvx
