#include "meals/stay_meals.h"

#include "meals/allergens.h"
#include "meals/meal_settings.h"
#include "register/register_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

namespace kvx {

namespace {

const QString kNotSaved = QStringLiteral("保存できませんでした。");

QString timeLiteral(QTime time) {
    return time.isValid() ? ToSqlLiteral(MealTimeText(time)) : QStringLiteral("NULL");
}

std::optional<bool> stayExists(const StayKey& stay) {
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_RIYOU WHERE") + StayCondition(stay),
        u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64() > 0;
}

StayKey stayOf(const RecordSet& r) {
    return {fieldText(r, u"ID"), r.value(u"CKIDATE").toDate().date(),
            r.value(u"CKODATE").toDate().date()};
}

std::optional<QHash<StayKey, StayMealDetails>> readDetails(const QString& where) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_SYOKUJI WHERE ") + where);
    if (!r)
        return std::nullopt;
    QHash<StayKey, StayMealDetails> details;
    for (; !r->eof(); r->moveNext()) {
        StayMealDetails& d = details[stayOf(*r)];
        d.place = int(NullToDefault(r->field(u"BASYO")).toInt64());
        d.dinner = ParseMealTime(fieldText(*r, u"YUSYOKUJI"));
        d.breakfast = ParseMealTime(fieldText(*r, u"CHOSYOKUJI"));
        d.pickUp = ParseMealTime(fieldText(*r, u"GEIJI"));
        d.note = fieldText(*r, u"BIKO");
    }
    closeRecords(r);
    return details;
}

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
        allergies[stayOf(*r)].append(allergy);
    }
    closeRecords(r);
    return allergies;
}

QString coveringCondition(QDate day) {
    return QStringLiteral("CKIDATE <= ") + JetDateLiteral(day) +
           QStringLiteral(" AND CKODATE >= ") + JetDateLiteral(day);
}

} // namespace

std::optional<StayMealDetails> LoadStayMeals(const StayKey& stay) {
    const auto details = readDetails(StayCondition(stay).mid(1));
    if (!details)
        return std::nullopt;
    return details->value(stay);
}

std::optional<QHash<StayKey, StayMealDetails>> StayMealsCovering(QDate day) {
    return readDetails(coveringCondition(day));
}

QString SaveStayMeals(const StayKey& stay, const StayMealDetails& details) {
    if (details.note.size() > kMostMealNoteLength)
        return QStringLiteral("調理場への連絡は%1文字までです。").arg(kMostMealNoteLength);
    const std::optional<bool> exists = stayExists(stay);
    const std::optional<QList<MealPlace>> places = LoadMealPlaces();
    if (!exists || !places)
        return kNotSaved;
    if (!*exists)
        return QStringLiteral("その宿泊はありません。");
    const bool placeKnown =
        details.place == 0 || std::any_of(places->begin(), places->end(), [&](const MealPlace& p) {
            return p.code == details.place;
        });
    if (!placeKnown)
        return QStringLiteral("その食事場所はありません。");
    const QString now = ToSqlLiteral(CurrentStamp());
    SaveTransaction transaction;
    if (!transaction.begin() ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYOKUJI WHERE") +
                          StayCondition(stay)) ||
        !transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_SYOKUJI (ID, CKIDATE, CKODATE, BASYO, YUSYOKUJI, "
                           "CHOSYOKUJI, GEIJI, BIKO, CREDATE, UPDDATE) VALUES (") +
            ToSqlLiteral(stay.guestId) + u',' + JetDateLiteral(stay.checkIn) + u',' +
            JetDateLiteral(stay.checkOut) + u',' +
            (details.place > 0 ? QString::number(details.place) : QStringLiteral("NULL")) + u',' +
            timeLiteral(details.dinner) + u',' + timeLiteral(details.breakfast) + u',' +
            timeLiteral(details.pickUp) + u',' + ToSqlLiteral(details.note) + u',' + now + u',' +
            now + u')') ||
        !transaction.commit())
        return kNotSaved;
    return {};
}

std::optional<QList<PersonAllergy>> LoadStayAllergies(const StayKey& stay) {
    const auto allergies = readAllergies(StayCondition(stay).mid(1));
    if (!allergies)
        return std::nullopt;
    return allergies->value(stay);
}

std::optional<QHash<StayKey, QList<PersonAllergy>>> AllergiesCovering(QDate day) {
    return readAllergies(coveringCondition(day));
}

QString SavePersonAllergy(const StayKey& stay, const PersonAllergy& allergy) {
    if (allergy.otherText.size() > kMostMealNoteLength)
        return QStringLiteral("アレルギーの記入は%1文字までです。").arg(kMostMealNoteLength);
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
