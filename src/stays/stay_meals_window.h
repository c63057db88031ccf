// FR_SYOKUJIX 食事・送迎 — what the kitchen and the driver are told about one stay: where
// meals are served, the dinner and breakfast times (blank: the inn's), the pick-up time and a
// note for the kitchen. Enter walks the fields and presses 保存 when it has the focus; Esc
// leaves it as it was. Opened from the stay window on a saved stay.
#pragma once

#include "keys/stay_key.h"
#include "meals/meal_settings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kvx {

class StayMealsWindow : public QDialog {
    Q_OBJECT
public:
    explicit StayMealsWindow(const StayKey& stay, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();

    StayKey m_stay;
    QList<MealPlace> m_places;
    QComboBox* CB_BASYOXXX;
    QLineEdit* TX_YUSYOKUJ;
    QLineEdit* TX_CHOSYOKU;
    QLineEdit* TX_GEIJIXXX;
    QLineEdit* TX_BIKOXXXX;
};

} // namespace kvx
