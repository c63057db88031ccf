#include "meals/meal_settings.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QRegularExpression>

namespace kvx {

std::optional<QList<MealPlace>> LoadMealPlaces() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT CODE, NAME FROM T_KVX_SYOKUBASYO ORDER BY CODE"));
    if (!r)
        return std::nullopt;
    QList<MealPlace> places;
    for (; !r->eof(); r->moveNext())
        places.append({int(NullToDefault(r->field(u"CODE")).toInt64()), fieldText(*r, u"NAME")});
    closeRecords(r);
    return places;
}

std::optional<MealPlace> FindMealPlace(const QList<MealPlace>& places, const QString& text) {
    for (const MealPlace& place : places) {
        if (place.name == text.trimmed() || QString::number(place.code) == text.trimmed())
            return place;
    }
    return std::nullopt;
}

std::optional<MealDefaults> LoadMealDefaults() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT YUSYOKUJI, CHOSYOKUJI, BASYO FROM T_KVX_SYOKUJISET"));
    if (!r)
        return std::nullopt;
    MealDefaults defaults;
    if (!r->eof()) {
        // A time stored wrong (by hand) leaves the built-in one.
        if (const QTime dinner = ParseMealTime(fieldText(*r, u"YUSYOKUJI")); dinner.isValid())
            defaults.dinner = dinner;
        if (const QTime breakfast = ParseMealTime(fieldText(*r, u"CHOSYOKUJI"));
            breakfast.isValid())
            defaults.breakfast = breakfast;
        defaults.place = int(NullToDefault(r->field(u"BASYO")).toInt64());
    }
    closeRecords(r);
    return defaults;
}

QString SaveMealDefaults(const MealDefaults& defaults) {
    if (!defaults.dinner.isValid() || !defaults.breakfast.isValid())
        return QStringLiteral("時刻は hh:mm で指定してください。");
    SaveTransaction transaction;
    if (!transaction.begin() || !transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYOKUJISET")) ||
        !transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_SYOKUJISET (YUSYOKUJI, CHOSYOKUJI, BASYO, UPDDATE) "
                           "VALUES (") +
            ToSqlLiteral(MealTimeText(defaults.dinner)) + u',' +
            ToSqlLiteral(MealTimeText(defaults.breakfast)) + u',' +
            (defaults.place > 0 ? QString::number(defaults.place) : QStringLiteral("NULL")) + u',' +
            ToSqlLiteral(CurrentStamp()) + u')') ||
        !transaction.commit())
        return QStringLiteral("保存できませんでした。");
    return {};
}

QTime ParseMealTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return QTime(match.captured(1).toInt(), match.captured(2).toInt());
}

QString MealTimeText(QTime time) {
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

} // namespace kvx
