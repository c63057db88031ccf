// FR_RIYOMNTX 利用者マスタ保守 — the inn's own name, address and contact data, the one row
// of T_KVX_HOTEL, and its qualified-invoice registration number (T_KVX_INVOICE); below them
// the kitchen's defaults, the dinner and breakfast times and the meal place a stay takes until
// its own are set. F5 replaces the row and stores the number in the same transaction, then the
// defaults; F12 closes without asking.
#pragma once

#include "forms/function_key_form.h"
#include "masters/inn_profile_rows.h"
#include "meals/meal_settings.h"

#include <QList>
#include <utility>

class QComboBox;
class QLineEdit;

namespace kvx {

class InnProfileWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit InnProfileWindow(QWidget* parent = nullptr);

private:
    // Each field of the profile with its line edit, in the window's order.
    QList<std::pair<QString InnProfile::*, QLineEdit*>> fields() const;
    InnProfile typedProfile() const;
    void load();
    void save();
    // The first failed check, told with the focus put into its field; true when all pass.
    bool checkInput();
    // A number whose check digit fails may still be a sole proprietor's: asked, default No;
    // No puts the focus into the field. True when the number is to be saved.
    bool acceptCheckDigit();
    // The defaults as typed; nullopt (told, focused) when a time is none.
    std::optional<MealDefaults> typedMealDefaults();

    QLineEdit* TX_USERNAME;
    QLineEdit* TX_POSTNOXX;
    QLineEdit* TX_USRADRS1;
    QLineEdit* TX_USRADRS2;
    QLineEdit* TX_USRTELNO;
    QLineEdit* TX_USRFAXNO;
    QLineEdit* TX_USREMAIL;
    QLineEdit* TX_USRURLXX;
    QLineEdit* TX_TOROKUNO;
    QLineEdit* TX_YUSYOKUJ;
    QLineEdit* TX_CHOSYOKU;
    QComboBox* CB_BASYOXXX;
};

} // namespace kvx
