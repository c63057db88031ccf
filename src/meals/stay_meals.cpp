#include "meals/stay_meals.h"

#include "meals/meal_settings.h"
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

std::optional<QHash<StayKey, StayMealDetails>> readDetails(const QString& where) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_SYOKUJI WHERE ") + where);
    if (!r)
        return std::nullopt;
    QHash<StayKey, StayMealDetails> details;
    for (; !r->eof(); r->moveNext()) {
        StayMealDetails& d = details[StayKeyOf(*r)];
        d.place = int(NullToDefault(r->field(u"BASYO")).toInt64());
        d.dinner = ParseMealTime(fieldText(*r, u"YUSYOKUJI"));
        d.breakfast = ParseMealTime(fieldText(*r, u"CHOSYOKUJI"));
        d.pickUp = ParseMealTime(fieldText(*r, u"GEIJI"));
        d.note = fieldText(*r, u"BIKO");
    }
    closeRecords(r);
    return details;
}

} // namespace

std::optional<StayMealDetails> LoadStayMeals(const StayKey& stay) {
    const auto details = readDetails(StayCondition(stay).mid(1));
    if (!details)
        return std::nullopt;
    return details->value(stay);
}

std::optional<QHash<StayKey, StayMealDetails>> StayMealsCovering(QDate day) {
    return readDetails(CoveringCondition(day).mid(1));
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

} // namespace kvx
