// The allergens of Japanese food labelling (消費者庁, 食品表示基準): the 特定原材料 a label must
// show and the 特定原材料に準ずるもの it should, as the list stood on kAllergenListDate. A
// person's allergies are stored as the codes of this list; a code keeps its allergen when the
// list changes, so a new allergen takes a new code and a removed one keeps its own.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

struct Allergen {
    int code = 0;
    QString name;
    bool mandatory = false; // 特定原材料 (表示義務)
};

// 2024/03/28: マカダミアナッツ added, まつたけ removed (くるみ mandatory since 2023/03/09).
inline const QDate kAllergenListDate{2024, 3, 28};

// The 28 allergens, the 8 mandatory ones first, in the order the labelling lists them.
const QList<Allergen>& Allergens();

// The allergen of a code, or of its name (the list's own, or "ピーナッツ" for 落花生).
std::optional<Allergen> AllergenOf(int code);
std::optional<Allergen> AllergenNamed(const QString& name);

// Stored codes "1,5,12" and back; codes in list order, each once. Nullopt for a text holding
// anything but known codes.
std::optional<QList<int>> ParseAllergenCodes(const QString& stored);
QString AllergenCodesText(QList<int> codes);

// The names of the codes in list order, joined by "・" ("卵・乳・キウイフルーツ").
QString AllergenNamesText(const QList<int>& codes);

} // namespace kvx
