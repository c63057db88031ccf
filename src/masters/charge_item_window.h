// FR_MSTRIYOX 利用項目保守 — the charge items of one item class at a time: add, change,
// reorder, mark and delete rows; F5 stores the whole grid of the class, with the items'
// reduced-rate marks, the lodging items' meal parts (T_KVX_KOMOKUZEI) and the meals a unit
// brings (T_KVX_KOMOKUSYOKU), in one transaction and shows the class again, so new items show
// their numbers and a second save updates them instead of storing them twice.
#pragma once

#include "forms/function_key_form.h"
#include "masters/charge_item_rows.h"

#include <array>

class QButtonGroup;
class QRadioButton;

namespace kvx {

class Grid;
class ChargeItemWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kClasses = 4;
    // Grid columns.
    enum Column {
        ColDelete = 1,
        ColId,
        ColName,
        ColPrintedName,
        ColPrice,
        ColMealPart, // lodging items only
        ColTaxClass,
        ColReduced,
        ColChild,
        ColDinners, // the meals one unit brings: lodging and food items only
        ColBreakfasts,
        ColLunches,
        ColUsageName,
        ColAllMonths,
        ColFirstMonth,
        ColLastMonth = ColFirstMonth + kMonths - 1,
        ColUsageId
    };

    // Places the window and shows the lodging items (class "1").
    explicit ChargeItemWindow(QWidget* parent = nullptr);

    Grid* grid() const { return SP_RIYOXXXX; }
    QRadioButton* classOption(int index) const { return OP_RIYOKBNX.at(index); }

protected:
    // Ctrl+Up and Ctrl+Down in the grid move the current row, as the two buttons do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct UsageLists {
        QString ids;   // "*", then each class ID, tab-separated
        QString names; // "(全て)", then each class name
    };
    UsageLists readUsageLists() const;
    void prepareRow(int row, const UsageLists& lists);
    QString currentKbn() const;
    QList<ChargeItemRow> gridRows() const;

    void load();
    void addRow();
    void moveRow(int step);
    void selectAllMonths(int row);
    void usageChosen(int col, int row);
    void save();
    void remove();

    std::array<QRadioButton*, kClasses> OP_RIYOKBNX{};
    QButtonGroup* m_classes;
    Grid* SP_RIYOXXXX;
    QPushButton* BT_UPXXXXXX;
    QPushButton* BT_DOWNXXXX;
};

} // namespace kvx
