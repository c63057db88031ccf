#include "register/person_allergies.h"

#include "register/allergens.h"
#include "register/register_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <algorithm>

namespace kvx {

namespace {

const QString kNotSaved = QStringLiteral("保存できませんでした。");

std::optional<QHash<StayKey, QList<PersonAllergy>>> readAllergies(const QString& where) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_ARERUGI WHERE ") + where +
                    QStringLiteral(" ORDER BY LNO"));
    if (!r)
        return std::nullopt;
    QHash<StayKey, QList<PersonAllergy>> allergies;
    for (; !r->eof(); r->moveNext()) {
        PersonAllergy allergy;
        allergy.lineNo = int(NullToDefault(r->field(u"LNO")).toInt64());
        // A code list changed by hand keeps what can be read; the rest shows as text.
        const QString codes = fieldText(*r, u"CODES");
        if (const std::optional<QList<int>> read = ParseAllergenCodes(codes))
            allergy.codes = *read;
        else
            allergy.otherText = codes + u' ';
        allergy.otherText = (allergy.otherText + fieldText(*r, u"SONOTA")).trimmed();
        allergy.childMeal = NullToDefault(r->field(u"KODOMO")).toInt64() == 1;
        allergy.name = fieldText(*r, u"NAME");
        allergies[StayKeyOf(*r)].append(allergy);
    }
    closeRecords(r);
    return allergies;
}

} // namespace

std::optional<QList<PersonAllergy>> LoadStayAllergies(const StayKey& stay) {
    const auto allergies = readAllergies(StayCondition(stay).mid(1));
    if (!allergies)
        return std::nullopt;
    return allergies->value(stay);
}

std::optional<QHash<StayKey, QList<PersonAllergy>>> AllergiesCovering(QDate day) {
    return readAllergies(CoveringCondition(day).mid(1));
}

QString SavePersonAllergy(const StayKey& stay, const PersonAllergy& allergy) {
    if (allergy.otherText.size() > kMostAllergyTextLength)
        return QStringLiteral("アレルギーの記入は%1文字までです。").arg(kMostAllergyTextLength);
    const std::optional<QList<RegisterPerson>> persons = LoadRegister(stay);
    if (!persons)
        return kNotSaved;
    const auto person =
        std::find_if(persons->begin(), persons->end(),
                     [&](const RegisterPerson& p) { return p.lineNo == allergy.lineNo; });
    if (person == persons->end())
        return QStringLiteral("その宿泊の宿泊者名簿に%1行目はありません。").arg(allergy.lineNo);
    const QString name = person->fullName();
    const QString key =
        StayCondition(stay) + QStringLiteral(" AND LNO = ") + QString::number(allergy.lineNo);
    const QString now = ToSqlLiteral(CurrentStamp());
    SaveTransaction transaction;
    if (!transaction.begin() ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_ARERUGI WHERE") + key))
        return kNotSaved;
    if (!allergy.empty() &&
        !transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_ARERUGI (ID, CKIDATE, CKODATE, LNO, "
                           "CODES, SONOTA, KODOMO, NAME, CREDATE, UPDDATE) VALUES (") +
            ToSqlLiteral(stay.guestId) + u',' + JetDateLiteral(stay.checkIn) + u',' +
            JetDateLiteral(stay.checkOut) + u',' + QString::number(allergy.lineNo) + u',' +
            ToSqlLiteral(AllergenCodesText(allergy.codes)) + u',' +
            ToSqlLiteral(allergy.otherText) + u',' +
            (allergy.childMeal ? QStringLiteral("1") : QStringLiteral("0")) + u',' +
            ToSqlLiteral(name) + u',' + now + u',' + now + u')'))
        return kNotSaved;
    return transaction.commit() ? QString() : kNotSaved;
}

} // namespace kvx
