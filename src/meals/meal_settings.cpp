#include "meals/meal_settings.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QRegularExpression>
#include <algorithm>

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

namespace {

// What still names a place about to leave the list; "" when nothing does.
std::optional<QString> placeInUse(const MealPlace& place) {
    const QString code = QString::number(place.code);
    const std::optional<Variant> stays = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYOKUJI WHERE BASYO = ") + code,
        u"RECNUM");
    const std::optional<Variant> defaults = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYOKUJISET WHERE BASYO = ") + code,
        u"RECNUM");
    if (!stays || !defaults)
        return std::nullopt;
    const QString named = QStringLiteral("食事場所「") + place.name + QStringLiteral("」は");
    if (const qint64 count = NullToDefault(*stays).toInt64(); count > 0)
        return named + QString::number(count) +
               QStringLiteral("件の宿泊の食事場所のため削除できません。名称は変更できます。");
    if (NullToDefault(*defaults).toInt64() > 0)
        return named + QStringLiteral("既定の食事場所のため削除できません。");
    return QString();
}

} // namespace

std::optional<QString> SaveMealPlaces(const QList<MealPlace>& places) {
    if (const QString problem = CodeNameListProblem(places, QStringLiteral("食事場所"));
        !problem.isEmpty())
        return problem;
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    // Read inside the transaction, so a place another terminal just chose is seen.
    const std::optional<QList<MealPlace>> stored = LoadMealPlaces();
    if (!stored)
        return std::nullopt;
    const QString stamp = ToSqlLiteral(CurrentStamp());
    for (const MealPlace& old : *stored) {
        const bool kept = std::any_of(places.begin(), places.end(),
                                      [&](const MealPlace& p) { return p.code == old.code; });
        if (kept)
            continue;
        const std::optional<QString> inUse = placeInUse(old);
        if (!inUse)
            return std::nullopt;
        if (!inUse->isEmpty())
            return *inUse;
        if (!transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYOKUBASYO WHERE CODE = ") +
                              QString::number(old.code)))
            return std::nullopt;
    }
    for (const MealPlace& place : places) {
        const bool known = std::any_of(stored->begin(), stored->end(),
                                       [&](const MealPlace& p) { return p.code == place.code; });
        const QString name = ToSqlLiteral(place.name.trimmed());
        const QString code = QString::number(place.code);
        const QString sql =
            known ? QStringLiteral("UPDATE T_KVX_SYOKUBASYO SET NAME = ") + name +
                        QStringLiteral(", UPDDATE = ") + stamp + QStringLiteral(" WHERE CODE = ") +
                        code
                  : QStringLiteral("INSERT INTO T_KVX_SYOKUBASYO (CODE, NAME, CREDATE, UPDDATE) "
                                   "VALUES (") +
                        code + u',' + name + u',' + stamp + u',' + stamp + u')';
        if (!transaction.exec(sql))
            return std::nullopt;
    }
    if (!transaction.commit())
        return std::nullopt;
    return QString();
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
