#include "baths/bath_rows.h"

#include "keys/stay_key.h"
#include "values/variant.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QRegularExpression>
#include <QTime>

namespace kvx {

namespace {

constexpr int kNameLength = 50;
// No bath water holds more: a value past it is a typing slip, not a reading.
constexpr int kChlorineCeiling = 1000;

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

int intField(const RecordSet& records, QStringView name) {
    return int(NullToDefault(records.field(name)).toInt64());
}

std::optional<qint64> count(const QString& sql) {
    const std::optional<Variant> value = QueryFirstValue(sql, u"RECNUM");
    if (!value)
        return std::nullopt;
    return NullToDefault(*value).toInt64();
}

QString limitsText(const Bath& bath) {
    return ChlorineText(bath.chlorineMin) + QStringLiteral("～") + ChlorineText(bath.chlorineMax) +
           QStringLiteral(" mg/L");
}

} // namespace

QString BathKindText(BathKind kind) {
    return kind == BathKind::FreeFlowing ? QStringLiteral("掛け流し") : QStringLiteral("循環式");
}

std::optional<BathKind> ParseBathKind(const QString& text) {
    for (BathKind kind : {BathKind::Circulating, BathKind::FreeFlowing}) {
        if (text.trimmed() == BathKindText(kind))
            return kind;
    }
    return std::nullopt;
}

std::optional<int> ParseChlorine(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^(\\d{0,2})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch() || text.trimmed().isEmpty() || text.trimmed() == u'.')
        return std::nullopt;
    const int whole = match.captured(1).toInt();
    const int hundredths = match.captured(2).leftJustified(2, u'0').toInt();
    return whole * 100 + hundredths;
}

QString ChlorineText(int hundredths) {
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
}

QString BathProblem(const Bath& b) {
    if (b.code < 1)
        return QStringLiteral("浴槽のコードは1以上の数で指定してください。");
    if (b.name.trimmed().isEmpty())
        return QStringLiteral("浴槽名を入力してください。");
    if (b.name.trimmed().size() > kNameLength)
        return QStringLiteral("浴槽名は%1文字以内で入力してください。").arg(kNameLength);
    if (b.changeDays < 1 || b.changeDays > 365)
        return QStringLiteral("換水の間隔は1～365日で指定してください。");
    if (b.chlorineMin < 0 || b.chlorineMax > kChlorineCeiling || b.chlorineMin > b.chlorineMax)
        return QStringLiteral("遊離残留塩素の基準は 下限～上限（例 0.4-1.0）で、下限を上限以下に"
                              "指定してください。");
    if (b.measuresPerDay < 1 || b.measuresPerDay > 24)
        return QStringLiteral("1日の測定回数は1～24回で指定してください。");
    return {};
}

bool SaveBath(const Bath& b, QString& problem) {
    problem = BathProblem(b);
    if (!problem.isEmpty())
        return false;
    const QString stamp = ToSqlLiteral(CurrentStamp());
    SaveTransaction transaction;
    return transaction.begin() &&
           transaction.exec(QStringLiteral("DELETE FROM T_KVX_YOKUSO WHERE CODE = ") +
                            QString::number(b.code)) &&
           transaction.exec(
               QStringLiteral("INSERT INTO T_KVX_YOKUSO (CODE, NAME, HOSIKI, KANKI, ENSOMIN, "
                              "ENSOMAX, SOKUTEI, CREDATE, UPDDATE) VALUES (%1, %2, %3, %4, %5, "
                              "%6, %7, %8, %8)")
                   .arg(b.code)
                   .arg(ToSqlLiteral(b.name.trimmed()))
                   .arg(int(b.kind))
                   .arg(b.changeDays)
                   .arg(b.chlorineMin)
                   .arg(b.chlorineMax)
                   .arg(b.measuresPerDay)
                   .arg(stamp)) &&
           transaction.commit();
}

std::optional<QList<Bath>> LoadBaths() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_YOKUSO ORDER BY CODE"));
    if (!records)
        return std::nullopt;
    QList<Bath> baths;
    for (; !records->eof(); records->moveNext()) {
        Bath b;
        b.code = intField(*records, u"CODE");
        b.name = fieldText(*records, u"NAME").trimmed();
        b.kind = intField(*records, u"HOSIKI") == int(BathKind::FreeFlowing)
                     ? BathKind::FreeFlowing
                     : BathKind::Circulating;
        b.changeDays = intField(*records, u"KANKI");
        b.chlorineMin = intField(*records, u"ENSOMIN");
        b.chlorineMax = intField(*records, u"ENSOMAX");
        b.measuresPerDay = intField(*records, u"SOKUTEI");
        baths << b;
    }
    closeRecords(records);
    return baths;
}

QString BathLogProblem(const BathLogEntry& e, QDate today) {
    if (!e.date.isValid())
        return QStringLiteral("日付が不正です。");
    if (e.date > today)
        return QStringLiteral("未来の日付は記録できません。");
    if (!QTime::fromString(e.time.trimmed(), QStringLiteral("HH:mm")).isValid())
        return QStringLiteral("時刻は hh:mm（00:00～23:59）で入力してください。");
    if (e.chlorine && (*e.chlorine < 0 || *e.chlorine > kChlorineCeiling))
        return QStringLiteral("遊離残留塩素は 0～10 mg/L の数値（例 0.45）で入力してください。");
    if (!e.chlorine && !e.changed && !e.cleaned)
        return QStringLiteral("遊離残留塩素の測定値、換水、清掃のいずれかを記録してください。");
    if (e.staff.trimmed().isEmpty())
        return QStringLiteral("担当者を指定してください。");
    return {};
}

QStringList BathLogWarnings(const Bath& bath, const BathLogEntry& e,
                            std::optional<QDate> lastChange) {
    QStringList warnings;
    if (e.chlorine && (*e.chlorine < bath.chlorineMin || *e.chlorine > bath.chlorineMax))
        warnings << QStringLiteral("【基準外】%1 の遊離残留塩素 %2 mg/L は基準（%3）の範囲外です。")
                        .arg(bath.name, ChlorineText(*e.chlorine), limitsText(bath));
    if (!e.changed && lastChange && lastChange->daysTo(e.date) > bath.changeDays)
        warnings << QStringLiteral("【換水期限超過】%1 は前回の換水（%2）から%3日が過ぎています"
                                   "（%4日ごと）。")
                        .arg(bath.name, dateText(*lastChange))
                        .arg(lastChange->daysTo(e.date))
                        .arg(bath.changeDays);
    return warnings;
}

std::optional<std::optional<QDate>> LastWaterChange(int bath, QDate day) {
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT MAX(HIDUKE) AS LAST FROM T_KVX_YOKUSOLOG WHERE KANSUI = 1 AND "
                       "CODE = ") +
        QString::number(bath) + QStringLiteral(" AND HIDUKE < ") + JetDateLiteral(day));
    if (!records)
        return std::nullopt;
    std::optional<QDate> last;
    if (!records->eof() && !records->value(u"LAST").isNull())
        last = records->value(u"LAST").toDate().date();
    closeRecords(records);
    return last;
}

bool SaveBathLogEntry(const BathLogEntry& e, QDate today, bool accepted, QString& problem,
                      QStringList& warnings) {
    warnings.clear();
    problem = BathLogProblem(e, today);
    if (!problem.isEmpty())
        return false;
    const std::optional<QList<Bath>> baths = LoadBaths();
    if (!baths)
        return false;
    const Bath* bath = nullptr;
    for (const Bath& b : *baths) {
        if (b.code == e.bath)
            bath = &b;
    }
    if (!bath) {
        problem = QStringLiteral("浴槽 %1 は浴槽マスタにありません。").arg(e.bath);
        return false;
    }
    const std::optional<qint64> staff =
        count(QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYAIN WHERE NAME = ") +
              ToSqlLiteral(e.staff.trimmed()));
    if (!staff)
        return false;
    if (*staff == 0) {
        problem = QStringLiteral("担当者「%1」は社員マスタにありません。").arg(e.staff.trimmed());
        return false;
    }
    const QString key = QStringLiteral(" WHERE CODE = ") + QString::number(e.bath) +
                        QStringLiteral(" AND HIDUKE = ") + JetDateLiteral(e.date) +
                        QStringLiteral(" AND JIKOKU = ") + ToSqlLiteral(e.time.trimmed());
    const std::optional<qint64> taken =
        count(QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_YOKUSOLOG") + key);
    if (!taken)
        return false;
    if (*taken > 0) {
        problem = QStringLiteral("%1 の %2 %3 は記録済みです。")
                      .arg(bath->name, dateText(e.date), e.time.trimmed());
        return false;
    }
    const std::optional<std::optional<QDate>> lastChange = LastWaterChange(e.bath, e.date);
    if (!lastChange)
        return false;
    warnings = BathLogWarnings(*bath, e, *lastChange);
    if (!warnings.isEmpty() && !accepted)
        return false;
    SaveTransaction transaction;
    return transaction.begin() &&
           transaction.exec(
               QStringLiteral("INSERT INTO T_KVX_YOKUSOLOG (CODE, HIDUKE, JIKOKU, ENSO, KANSUI, "
                              "SEISO, TANTO, CREDATE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                   .arg(e.bath)
                   .arg(JetDateLiteral(e.date), ToSqlLiteral(e.time.trimmed()),
                        e.chlorine ? QString::number(*e.chlorine) : QStringLiteral("NULL"))
                   .arg(int(e.changed))
                   .arg(int(e.cleaned))
                   .arg(ToSqlLiteral(e.staff.trimmed()), ToSqlLiteral(CurrentStamp()))) &&
           transaction.commit();
}

std::optional<QList<BathLogEntry>> LoadBathLog(QDate from, QDate to) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_YOKUSOLOG WHERE HIDUKE >= ") +
                    JetDateLiteral(from) + QStringLiteral(" AND HIDUKE <= ") + JetDateLiteral(to) +
                    QStringLiteral(" ORDER BY CODE, HIDUKE, JIKOKU"));
    if (!records)
        return std::nullopt;
    QList<BathLogEntry> entries;
    for (; !records->eof(); records->moveNext()) {
        BathLogEntry e;
        e.bath = intField(*records, u"CODE");
        e.date = records->value(u"HIDUKE").toDate().date();
        e.time = fieldText(*records, u"JIKOKU").trimmed();
        if (!records->value(u"ENSO").isNull())
            e.chlorine = intField(*records, u"ENSO");
        e.changed = intField(*records, u"KANSUI") == 1;
        e.cleaned = intField(*records, u"SEISO") == 1;
        e.staff = fieldText(*records, u"TANTO").trimmed();
        entries << e;
    }
    closeRecords(records);
    return entries;
}

std::optional<int> PurgeBathLog(QDate before) {
    const QString condition = QStringLiteral(" WHERE HIDUKE < ") + JetDateLiteral(before);
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    const std::optional<qint64> purged =
        count(QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_YOKUSOLOG") + condition);
    if (!purged || !transaction.exec(QStringLiteral("DELETE FROM T_KVX_YOKUSOLOG") + condition) ||
        !transaction.commit())
        return std::nullopt;
    return int(*purged);
}

} // namespace kvx
