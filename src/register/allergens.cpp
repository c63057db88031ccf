#include "register/allergens.h"

#include <algorithm>

namespace kvx {

const QList<Allergen>& Allergens() {
    static const QList<Allergen> list = [] {
        const char16_t* const mandatory[] = {u"えび", u"かに", u"くるみ", u"小麦",
                                             u"そば", u"卵",   u"乳",     u"落花生"};
        const char16_t* const recommended[] = {
            u"アーモンド", u"あわび",         u"いか",           u"いくら",
            u"オレンジ",   u"カシューナッツ", u"キウイフルーツ", u"牛肉",
            u"ごま",       u"さけ",           u"さば",           u"大豆",
            u"鶏肉",       u"バナナ",         u"豚肉",           u"マカダミアナッツ",
            u"もも",       u"やまいも",       u"りんご",         u"ゼラチン"};
        QList<Allergen> allergens;
        for (const char16_t* name : mandatory)
            allergens.append({int(allergens.size()) + 1, QString::fromUtf16(name), true});
        for (const char16_t* name : recommended)
            allergens.append({int(allergens.size()) + 1, QString::fromUtf16(name), false});
        return allergens;
    }();
    return list;
}

std::optional<Allergen> AllergenOf(int code) {
    for (const Allergen& allergen : Allergens()) {
        if (allergen.code == code)
            return allergen;
    }
    return std::nullopt;
}

std::optional<Allergen> AllergenNamed(const QString& name) {
    const QString wanted =
        name.trimmed() == QStringLiteral("ピーナッツ") ? QStringLiteral("落花生") : name.trimmed();
    for (const Allergen& allergen : Allergens()) {
        if (allergen.name == wanted)
            return allergen;
    }
    return std::nullopt;
}

std::optional<QList<int>> ParseAllergenCodes(const QString& stored) {
    QList<int> codes;
    for (const QString& part : stored.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        if (!ok || !AllergenOf(code))
            return std::nullopt;
        codes.append(code);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QString AllergenCodesText(QList<int> codes) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    QStringList parts;
    for (int code : codes)
        parts << QString::number(code);
    return parts.join(u',');
}

QString AllergenNamesText(const QList<int>& codes) {
    QStringList names;
    for (const Allergen& allergen : Allergens()) {
        if (codes.contains(allergen.code))
            names << allergen.name;
    }
    return names.join(u'・');
}

} // namespace kvx
