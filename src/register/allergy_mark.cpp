#include "register/allergy_mark.h"

#include "register/allergens.h"

#include <QStringList>

namespace kvx {

QString AllergyMark(const PersonAllergy& allergy, const QString& lineName) {
    if (allergy.empty())
        return {};
    QStringList parts;
    if (!allergy.name.isEmpty() && allergy.name != lineName)
        parts << QStringLiteral("要確認");
    QStringList allergens;
    if (!allergy.codes.isEmpty())
        allergens << AllergenNamesText(allergy.codes);
    if (!allergy.otherText.trimmed().isEmpty())
        allergens << QStringLiteral("その他");
    if (!allergens.isEmpty())
        parts << QStringLiteral("アレルギー：") + allergens.join(QStringLiteral("・"));
    if (allergy.childMeal)
        parts << QStringLiteral("お子様食");
    return parts.join(QStringLiteral("　"));
}

} // namespace kvx
