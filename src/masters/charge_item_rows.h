// The charge items of one item class as the window edits them: which rows are blank, the
// save checks, the numbering of new items, the statements of the window, and the save and
// delete that run them.
#pragma once

#include "meals/meal_count.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kvx {

class SaveTransaction;

inline constexpr int kMonths = 12;

// One grid row. The item class and the row's position come from the window.
struct ChargeItemRow {
    QString id;           // "" for an item not yet stored
    QString name;         // NAME
    QString printedName;  // NAMEP, printed on receipts
    QString price;        // TANKA as the cell reads it ("15000", "" when empty)
    QString mealPart;     // うち食事代 within the price, per unit ("" when none)
    int taxClass = -1;    // KAZEI: 0 taxable, 1 non-taxable, -1 nothing chosen
    bool reduced = false; // charged at the reduced consumption-tax rate
    bool child = false;   // CHILD
    // The meals one unit brings, as the cells read them ("" is none).
    QString dinners;
    QString breakfasts;
    QString lunches;
    QString usageClass; // SOKYAKU: "*" or a usage-class ID, "" when nothing chosen
    std::array<bool, kMonths> months{};

    // No names, no price or meal part (or 0), no meals and no tax class: left out of a save.
    bool blank() const;
    // The meal counts; nullopt when one is not a whole number from 0 to kMostMealsPerUnit.
    std::optional<ItemMeals> meals() const;
};

// "n行目の項目名称が未入力です。" or "n行目の課税・非課税区分が未入力です。" for the first
// row that is not blank and lacks its name or tax class, "n行目の非課税項目は軽減税率の対象に
// できません。" for one that is non-taxable and marked reduced, "n行目のうち食事代が単価を
// 超えています。" (or is negative) for a meal part the price does not hold, "n行目の夕食の数は
// 0から9までの整数で入力してください。" (or 朝食, 昼食) for a count that cannot be stored; ""
// when every row can be stored.
QString chargeItemSaveProblem(const QList<ChargeItemRow>& rows);

// The number after the largest one of the class, six digits: "000007" → "000008"; an empty
// class (no maximum) starts at "000001".
QString nextChargeItemId(const QString& maxId);

// The statements; kbn is the item class "1" to "4", now the time stamp
// "yyyy/mm/dd hh:mm:ss", orderNo the row's position in the grid.
QString chargeItemLoadSql(const QString& kbn);
QString chargeItemCountSql(const QString& kbn, const QString& id);
QString chargeItemMaxIdSql(const QString& kbn);
QString chargeItemInsertSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            int orderNo, const QString& now);
QString chargeItemUpdateSql(const QString& kbn, const ChargeItemRow& row, int orderNo,
                            const QString& now);
QString chargeItemDeleteSql(const QString& kbn, const QStringList& ids);
// The items among `ids` that the charge lines of `lineTable` (T_KVX_MEISAI or
// T_KVX_MEISAIBK) use, as KAMOKU.
QString chargeItemUseSql(const QString& lineTable, const QString& kbn, const QStringList& ids);

// The item's own row of T_KVX_KOMOKUZEI: its reduced-rate mark (KEIGEN 1) and its meal part
// (SYOKUJI, Null for none), kept while the item has either.
QString itemTaxRowCountSql(const QString& kbn, const QString& id);
QString itemTaxRowInsertSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            const QString& now);
QString itemTaxRowUpdateSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            const QString& now);
QString itemTaxRowDeleteSql(const QString& kbn, const QStringList& ids);

// A usage class a charge item can be offered to (the SUBID 0 row of each class).
struct UsageClassChoice {
    QString id;
    QString name;
};
// The classes by ID; none when they could not be read (the session has told the user why).
QList<UsageClassChoice> usageClassChoices();

// The stored items of the class in their order, with their reduced-rate marks, meal parts and
// meals; nullopt when they could not be read (the session has told the user why).
std::optional<QList<ChargeItemRow>> readChargeItems(const QString& kbn);

// Stores every row that is not blank within `transaction`, at its position in the grid: a
// stored item is updated, any other gets the next number of the class (each insert seen by
// the next), and its reduced-rate mark, meal part and meals follow the row. The rows are
// those chargeItemSaveProblem passed; now is "yyyy/mm/dd hh:mm:ss". False when a statement
// failed (the session told the user and the transaction is rolled back).
bool saveChargeItems(SaveTransaction& transaction, const QString& kbn,
                     const QList<ChargeItemRow>& rows, const QString& now);

// The items among `ids` that a stored charge line (T_KVX_MEISAI or T_KVX_MEISAIBK) uses;
// nullopt when a query failed (the session told the user).
std::optional<QSet<QString>> chargeItemsInUse(const QString& kbn, const QStringList& ids);

// Deletes the items `ids` of the class, their T_KVX_KOMOKUZEI rows and their meals within
// `transaction`.
bool deleteChargeItems(SaveTransaction& transaction, const QString& kbn, const QStringList& ids);

} // namespace kvx
