#include "refusals/refusal_rows.h"

#include "keys/stay_key.h"
#include "refusals/refusal_grounds.h"
#include "values/variant.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QTime>

namespace kvx {

namespace {

struct TextLimit {
    const QString Refusal::*member;
    RefusalField field;
    const char16_t* label;
    int length;
};

// The column sizes of T_KVX_KYOHI.
const TextLimit kLimits[] = {{&Refusal::name, RefusalField::Name, u"氏名", 50},
                             {&Refusal::contact, RefusalField::Contact, u"連絡先", 100},
                             {&Refusal::description, RefusalField::Description, u"特徴", 200},
                             {&Refusal::reason, RefusalField::Reason, u"理由・経緯", 500},
                             {&Refusal::action, RefusalField::Action, u"対応", 500}};

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

QString text(const QString& value) {
    return ToSqlLiteral(value.trimmed());
}

std::optional<bool> staffExists(const QString& id) {
    const std::optional<Variant> count =
        QueryFirstValue(QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_SYAIN WHERE NAME = ") +
                            ToSqlLiteral(id.trimmed()),
                        u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64() > 0;
}

std::optional<int> nextNumber() {
    const std::optional<Variant> last =
        QueryFirstValue(QStringLiteral("SELECT MAX(NO) AS LAST FROM T_KVX_KYOHI"), u"LAST");
    if (!last)
        return std::nullopt;
    return int(NullToDefault(*last).toInt64()) + 1;
}

QString columnsSql(const Refusal& r) {
    return QStringLiteral("KYOHIBI = ") + JetDateLiteral(r.date) + QStringLiteral(", JIKOKU = ") +
           text(r.time) + QStringLiteral(", NAME = ") + text(r.name) +
           QStringLiteral(", RENRAKU = ") + text(r.contact) + QStringLiteral(", TOKUCHO = ") +
           text(r.description) + QStringLiteral(", TANTO = ") + text(r.staff) +
           QStringLiteral(", JIYU = ") + QString::number(r.ground) + QStringLiteral(", RIYU = ") +
           text(r.reason) + QStringLiteral(", TAIO = ") + text(r.action) +
           QStringLiteral(", UPDDATE = ") + ToSqlLiteral(CurrentStamp());
}

} // namespace

std::optional<RefusalCheck> CheckRefusal(const Refusal& r, QDate today) {
    const auto fails = [](RefusalField field, const QString& message) {
        return std::optional<RefusalCheck>(RefusalCheck{message, field});
    };
    if (!r.date.isValid())
        return fails(RefusalField::Date, QStringLiteral("拒否した日付が不正です。"));
    if (r.date > today)
        return fails(RefusalField::Date, QStringLiteral("拒否した日付が未来の日付です。"));
    if (!QTime::fromString(r.time.trimmed(), QStringLiteral("HH:mm")).isValid())
        return fails(RefusalField::Time,
                     QStringLiteral("拒否した時刻は hh:mm（00:00～23:59）で入力してください。"));
    if (blank(r.name) && blank(r.description))
        return fails(RefusalField::Name,
                     QStringLiteral("拒否した方の氏名を入力してください。氏名が分からないときは特徴"
                                    "（年齢・服装など）を入力してください。"));
    if (blank(r.staff))
        return fails(RefusalField::Staff, QStringLiteral("対応した責任者を選択してください。"));
    if (!FindRefusalGround(r.ground))
        return fails(RefusalField::Ground, QStringLiteral("拒否の事由を選択してください。"));
    if (RefusalGroundNeedsReason(r.ground) && blank(r.reason))
        return fails(RefusalField::Reason,
                     QStringLiteral("拒否の理由・経緯（客観的な事実）を入力してください。"));
    for (const TextLimit& limit : kLimits) {
        if ((r.*limit.member).trimmed().size() > limit.length)
            return fails(limit.field, QStringLiteral("%1は%2文字以内で入力してください。")
                                          .arg(QString::fromUtf16(limit.label))
                                          .arg(limit.length));
    }
    return std::nullopt;
}

std::optional<QList<StaffMember>> ReadStaffMembers() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT NAME, KNAME FROM T_KVX_SYAIN ORDER BY NAME"));
    if (!records)
        return std::nullopt;
    QList<StaffMember> staff;
    for (; !records->eof(); records->moveNext())
        staff.append(
            {fieldText(*records, u"NAME").trimmed(), fieldText(*records, u"KNAME").trimmed()});
    closeRecords(records);
    return staff;
}

std::optional<int> SaveRefusal(const Refusal& refusal, QDate today, QString& problem) {
    if (const std::optional<RefusalCheck> check = CheckRefusal(refusal, today)) {
        problem = check->message;
        return std::nullopt;
    }
    problem.clear();
    const std::optional<bool> staff = staffExists(refusal.staff);
    if (!staff)
        return std::nullopt;
    if (!*staff) {
        problem = QStringLiteral("責任者「%1」は社員マスタにありません。").arg(refusal.staff);
        return std::nullopt;
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    if (refusal.no > 0) {
        if (!transaction.execOne(QStringLiteral("UPDATE T_KVX_KYOHI SET ") + columnsSql(refusal) +
                                     QStringLiteral(" WHERE NO = ") + QString::number(refusal.no),
                                 QStringLiteral("この記録は見つかりません。")) ||
            !transaction.commit())
            return std::nullopt;
        return refusal.no;
    }
    const std::optional<int> no = nextNumber();
    if (!no)
        return std::nullopt;
    const QString stamp = ToSqlLiteral(CurrentStamp());
    if (!transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_KYOHI (NO, KYOHIBI, CREDATE) VALUES (") +
            QString::number(*no) + u',' + JetDateLiteral(refusal.date) + u',' + stamp + u')') ||
        !transaction.exec(QStringLiteral("UPDATE T_KVX_KYOHI SET ") + columnsSql(refusal) +
                          QStringLiteral(" WHERE NO = ") + QString::number(*no)) ||
        !transaction.commit())
        return std::nullopt;
    return *no;
}

std::optional<QList<Refusal>> LoadRefusals(QDate from, QDate to) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_KYOHI WHERE KYOHIBI >= ") +
                    JetDateLiteral(from) + QStringLiteral(" AND KYOHIBI <= ") + JetDateLiteral(to) +
                    QStringLiteral(" ORDER BY KYOHIBI, JIKOKU, NO"));
    if (!records)
        return std::nullopt;
    QList<Refusal> refusals;
    for (; !records->eof(); records->moveNext()) {
        Refusal r;
        r.no = int(NullToDefault(records->field(u"NO")).toInt64());
        r.date = records->value(u"KYOHIBI").toDate().date();
        r.time = fieldText(*records, u"JIKOKU");
        r.name = fieldText(*records, u"NAME");
        r.contact = fieldText(*records, u"RENRAKU");
        r.description = fieldText(*records, u"TOKUCHO");
        r.staff = fieldText(*records, u"TANTO");
        r.ground = int(NullToDefault(records->field(u"JIYU")).toInt64());
        r.reason = fieldText(*records, u"RIYU");
        r.action = fieldText(*records, u"TAIO");
        refusals << r;
    }
    closeRecords(records);
    return refusals;
}

std::optional<int> PurgeRefusals(QDate before) {
    const QString condition = QStringLiteral(" WHERE KYOHIBI < ") + JetDateLiteral(before);
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_KYOHI") + condition, u"RECNUM");
    if (!count || !transaction.exec(QStringLiteral("DELETE FROM T_KVX_KYOHI") + condition) ||
        !transaction.commit())
        return std::nullopt;
    return int(NullToDefault(*count).toInt64());
}

} // namespace kvx
