#include "stats/survey_figures.h"

#include "guests/guest_record.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "register/register_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QHash>

namespace kvx {

namespace {

// The survey's groups by ISO 3166 code, in the order of its form.
struct CountryGroup {
    const char16_t* code;
    const char16_t* name;
};
const CountryGroup kCountryGroups[] = {
    {u"KR", u"韓国"},         {u"CN", u"中国"},           {u"HK", u"香港"},
    {u"TW", u"台湾"},         {u"US", u"アメリカ"},       {u"CA", u"カナダ"},
    {u"GB", u"イギリス"},     {u"DE", u"ドイツ"},         {u"FR", u"フランス"},
    {u"RU", u"ロシア"},       {u"IT", u"イタリア"},       {u"ES", u"スペイン"},
    {u"SG", u"シンガポール"}, {u"TH", u"タイ"},           {u"MY", u"マレーシア"},
    {u"IN", u"インド"},       {u"AU", u"オーストラリア"}, {u"ID", u"インドネシア"},
    {u"VN", u"ベトナム"},     {u"PH", u"フィリピン"},
};

// The prefecture an address begins with; "" when it names none.
QString prefectureOf(const QString& address) {
    const QString text = address.trimmed();
    for (const QString& prefecture : Prefectures()) {
        if (text.startsWith(prefecture))
            return prefecture;
    }
    return {};
}

std::optional<QString> innPrefecture() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ADRS1, ADRS2 FROM T_KVX_HOTEL"));
    if (!r)
        return std::nullopt;
    const QString prefecture =
        r->eof() ? QString() : prefectureOf(fieldText(*r, u"ADRS1") + fieldText(*r, u"ADRS2"));
    closeRecords(r);
    return prefecture;
}

struct SurveyStay {
    StayKey key;
    qint64 persons = 0;
    QList<RegisterPerson> register_;
};

QString overlapping(QDate month, const QString& table) {
    return table + QStringLiteral("CKIDATE < ") + JetDateLiteral(month.addMonths(1)) +
           QStringLiteral(" AND ") + table + QStringLiteral("CKODATE > ") + JetDateLiteral(month);
}

// The overnight stays with a night in the month, with their register lines in line order.
std::optional<QList<SurveyStay>> readStays(QDate month) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, NINZU1, NINZU2 FROM T_KVX_RIYOU WHERE ") +
        overlapping(month, QString()));
    if (!r)
        return std::nullopt;
    QList<SurveyStay> stays;
    QHash<StayKey, qsizetype> index;
    for (; !r->eof(); r->moveNext()) {
        const StayKey key{fieldText(*r, u"ID"), r->field(u"CKIDATE").value.toDate().date(),
                          r->field(u"CKODATE").value.toDate().date()};
        if (key.checkOut <= key.checkIn)
            continue;
        index.insert(key, stays.size());
        stays.append({key,
                      NullToDefault(r->field(u"NINZU1")).toInt64() +
                          NullToDefault(r->field(u"NINZU2")).toInt64(),
                      {}});
    }
    closeRecords(r);
    r = openRecords(QStringLiteral("SELECT * FROM T_KVX_MEIBO WHERE ") +
                    overlapping(month, QString()) + QStringLiteral(" ORDER BY LNO"));
    if (!r)
        return std::nullopt;
    for (; !r->eof(); r->moveNext()) {
        const StayKey key{fieldText(*r, u"ID"), r->field(u"CKIDATE").value.toDate().date(),
                          r->field(u"CKODATE").value.toDate().date()};
        if (const auto found = index.constFind(key); found != index.cend())
            stays[*found].register_.append(ReadRegisterPerson(*r));
    }
    closeRecords(r);
    return stays;
}

} // namespace

const QStringList& SurveyCountryGroups() {
    static const QStringList names = [] {
        QStringList list;
        for (const CountryGroup& group : kCountryGroups)
            list << QString::fromUtf16(group.name);
        return list << QStringLiteral("その他");
    }();
    return names;
}

QString SurveyCountryGroup(const QString& code) {
    for (const CountryGroup& group : kCountryGroups) {
        if (code.trimmed().compare(QStringView(group.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(group.name);
    }
    return QStringLiteral("その他");
}

std::optional<SurveyFigures> ReadSurveyFigures(QDate month) {
    const std::optional<QString> prefecture = innPrefecture();
    if (!prefecture)
        return std::nullopt;
    if (prefecture->isEmpty()) {
        showMessage(
            QStringLiteral("利用者マスタの住所に都道府県がないため、県内・県外を分けられ"
                           "ません。利用者マスタ保守で住所を都道府県から入力してください。"),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return std::nullopt;
    }
    const std::optional<QList<SurveyStay>> stays = readStays(month);
    if (!stays)
        return std::nullopt;
    SurveyFigures figures;
    figures.month = month;
    figures.prefecture = *prefecture;
    figures.countries.resize(SurveyCountryGroups().size());
    const QDate next = month.addMonths(1);
    for (const SurveyStay& stay : *stays) {
        const QDate first = std::max(stay.key.checkIn, month);
        const QDate end = std::min(stay.key.checkOut, next);
        const PersonCount one{first.daysTo(end), stay.key.checkIn >= month ? 1 : 0};
        figures.roomsUsed += one.nights;
        for (qint64 person = 0; person < stay.persons; ++person) {
            figures.total += one;
            if (person >= stay.register_.size()) {
                figures.unknown += one;
                ++figures.incompleteRegister;
                continue;
            }
            const RegisterPerson& line = stay.register_[person];
            if (!MissingRegisterItems(line).isEmpty())
                ++figures.incompleteRegister;
            if (line.nonResident) {
                if (line.nationality.trimmed().isEmpty()) {
                    figures.unknown += one;
                    continue;
                }
                figures.abroad += one;
                figures.countries[SurveyCountryGroups().indexOf(
                    SurveyCountryGroup(line.nationality))] += one;
                continue;
            }
            const QString home = prefectureOf(line.fullAddress());
            if (home.isEmpty())
                figures.unknown += one;
            else if (home == *prefecture)
                figures.withinPrefecture += one;
            else
                figures.outsidePrefecture += one;
        }
    }
    return figures;
}

QList<QStringList> SurveyRows(const SurveyFigures& figures) {
    const auto row = [](const QString& label, const PersonCount& count) {
        return QStringList{label, QString::number(count.nights), QString::number(count.guests)};
    };
    QList<QStringList> rows{
        {QStringLiteral("項目"), QStringLiteral("延べ宿泊者数"), QStringLiteral("実宿泊者数")},
        row(QStringLiteral("宿泊者数"), figures.total),
        row(QStringLiteral("　県内（%1）").arg(figures.prefecture), figures.withinPrefecture),
        row(QStringLiteral("　県外"), figures.outsidePrefecture),
        row(QStringLiteral("　外国人（海外に住所）"), figures.abroad),
        row(QStringLiteral("　不明"), figures.unknown),
    };
    for (qsizetype i = 0; i < figures.countries.size(); ++i)
        rows << row(QStringLiteral("　　") + SurveyCountryGroups()[i], figures.countries[i]);
    rows << QStringList{QStringLiteral("利用客室数"), QString::number(figures.roomsUsed),
                        QString()};
    rows << QStringList{QStringLiteral("名簿に不備のある人数"),
                        QString::number(figures.incompleteRegister), QString()};
    return rows;
}

TableSheet SurveySheet(const SurveyFigures& figures) {
    return {
        QStringLiteral("宿泊旅行統計調査 %1年%2月の数字")
            .arg(figures.month.year())
            .arg(figures.month.month()),
        SurveyRows(figures),
        {
            QStringLiteral("延べ宿泊者数＝人数（大人＋子供）×その月の泊数。実宿泊者数＝"
                           "その月にチェックインした宿泊の人数。日帰りは含まない。"),
            QStringLiteral("利用客室数＝その月の部屋泊数（部屋割りのない泊も1室）。"),
            QStringLiteral("住所・国籍は宿泊者名簿による。外国人＝日本国内に住所を有しない"
                           "外国人で、国籍で区分。"),
            QStringLiteral("不明＝名簿に行がない、または都道府県（外国人は国籍）が分からない人。"),
        }};
}

} // namespace kvx
