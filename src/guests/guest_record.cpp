#include "guests/guest_record.h"

#include "register/guest_ids.h"
#include "register/passport_images.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

// Columns of T_KVX_USER in GuestField order.
const char16_t* const kColumns[] = {u"NAME1", u"NAME2",  u"KANA",     u"POSTNO",
                                    u"ADRS1", u"ADRS2",  u"ADRS3",    u"TELNO",
                                    u"FAXNO", u"KEITAI", u"MAILADR1", u"MAILADR2"};
constexpr int kFieldCount = int(std::size(kColumns));

GuestField fieldAt(int index) {
    return GuestField(index);
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

int characters(const QString& text) {
    return int(text.trimmed().toUcs4().size());
}

QString stampLiteral() {
    return u'\'' + CurrentStamp() + u'\'';
}

// The field values as literals, in column order (trimmed, apostrophes doubled).
QStringList literals(const GuestRecord& guest) {
    QStringList values;
    for (int i = 0; i < kFieldCount; ++i)
        values << ToSqlLiteral(guest.text(fieldAt(i)));
    return values;
}

QString idCondition(const QString& id) {
    return QStringLiteral(" WHERE ID = ") + ToSqlLiteral(id);
}

} // namespace

QString GuestRecord::text(GuestField field) const {
    return const_cast<GuestRecord*>(this)->text(field);
}

QString& GuestRecord::text(GuestField field) {
    switch (field) {
    case GuestField::Name1:
        return name1;
    case GuestField::Name2:
        return name2;
    case GuestField::Kana:
        return kana;
    case GuestField::PostNo:
        return postNo;
    case GuestField::Adrs1:
        return adrs1;
    case GuestField::Adrs2:
        return adrs2;
    case GuestField::Adrs3:
        return adrs3;
    case GuestField::TelNo:
        return telNo;
    case GuestField::FaxNo:
        return faxNo;
    case GuestField::Keitai:
        return keitai;
    case GuestField::Mail1:
        return mail1;
    case GuestField::Mail2:
        break;
    }
    return mail2;
}

std::optional<GuestInputError> CheckGuestInput(const GuestRecord& g) {
    const struct {
        bool failed;
        GuestField field;
        const char16_t* message;
    } checks[] = {
        {isBlank(g.name1), GuestField::Name1, u"顧客名（姓）が未入力です。"},
        {AnsiByteLength(g.name1) > 30, GuestField::Name1,
         u"顧客名（姓）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {AnsiByteLength(g.name2) > 30, GuestField::Name2,
         u"顧客名（名）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {isBlank(g.kana), GuestField::Kana, u"顧客カナ名が未入力です。"},
        {AnsiByteLength(g.kana) > 50, GuestField::Kana,
         u"顧客カナ名の入力可能な文字数（全角25文字以内）を超過してます。"},
        {isBlank(g.postNo), GuestField::PostNo, u"郵便番号が未入力です。"},
        {isBlank(g.adrs1), GuestField::Adrs1, u"所在地１が未入力です。"},
        {AnsiByteLength(g.adrs1) > 50, GuestField::Adrs1,
         u"住所（都道府県名）の入力可能な文字数（全角25文字以内）を超過してます。"},
        {AnsiByteLength(g.adrs2) > 50, GuestField::Adrs2,
         u"住所２の入力可能な文字数（全角25文字以内）を超過してます。"},
        {AnsiByteLength(g.adrs3) > 50, GuestField::Adrs3,
         u"住所３の入力可能な文字数（全角25文字以内）を超過してます。"},
        {characters(g.telNo) > 20, GuestField::TelNo,
         u"電話番号の入力可能な文字数を超過しています。"},
        {characters(g.faxNo) > 20, GuestField::FaxNo,
         u"FAX番号の入力可能な文字数を超過しています。"},
        {characters(g.keitai) > 20, GuestField::Keitai,
         u"携帯番号の入力可能な文字数を超過しています。"},
        {characters(g.mail1) > 30, GuestField::Mail1,
         u"メールアドレス１の入力可能な文字数を超過しています。"},
        {characters(g.mail2) > 30, GuestField::Mail2,
         u"メールアドレス２の入力可能な文字数を超過しています。"},
    };
    for (const auto& check : checks) {
        if (check.failed)
            return GuestInputError{check.field, QString::fromUtf16(check.message)};
    }
    return std::nullopt;
}

const QStringList& Prefectures() {
    static const QStringList list =
        QStringLiteral(
            "北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 埼玉県 千葉県 "
            "東京都 神奈川県 新潟県 富山県 石川県 福井県 山梨県 長野県 岐阜県 静岡県 愛知県 三重県 "
            "滋賀県 京都府 大阪府 兵庫県 奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 "
            "香川県 愛媛県 高知県 福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 沖縄県")
            .split(u' ');
    return list;
}

std::optional<GuestRecord> ReadGuest(const QString& id) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_USER") + idCondition(id));
    if (!records)
        return std::nullopt;
    std::optional<GuestRecord> guest;
    if (!records->eof()) {
        guest.emplace();
        for (int i = 0; i < kFieldCount; ++i)
            guest->text(fieldAt(i)) = fieldText(*records, kColumns[i]);
        guest->dmSend = int(NullToDefault(records->field(u"DMSEND")).toInt64());
    }
    closeRecords(records);
    return guest;
}

QString NewGuestId() {
    return NextGuestId().value_or(QString());
}

QString InsertGuest(const GuestRecord& guest) {
    SaveTransaction transaction;
    if (!transaction.begin())
        return {};
    // Without a new ID nothing is stored.
    const QString id = NewGuestId();
    if (id.isEmpty())
        return {};
    const QString stamp = stampLiteral();
    const QStringList values = QStringList{ToSqlLiteral(id)} + literals(guest) +
                               QStringList{QString::number(guest.dmSend), stamp, stamp};
    if (!transaction.exec(QStringLiteral("INSERT INTO T_KVX_USER VALUES (") + values.join(u',') +
                          u')') ||
        !transaction.commit())
        return {};
    return id;
}

bool UpdateGuest(const QString& id, const GuestRecord& guest) {
    const QStringList values = literals(guest);
    QString sql = QStringLiteral("UPDATE T_KVX_USER SET ");
    for (int i = 0; i < kFieldCount; ++i)
        sql += u' ' + QString::fromUtf16(kColumns[i]) + QStringLiteral(" = ") + values[i] + u',';
    sql += QStringLiteral(" DMSEND = ") + QString::number(guest.dmSend) +
           QStringLiteral(", UPDDATE = ") + stampLiteral() + idCondition(id);
    SaveTransaction transaction;
    return transaction.begin() && transaction.exec(sql) && transaction.commit();
}

std::optional<RegisterRemoval> DeleteGuestWithStays(const QString& id) {
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    for (const char16_t* table :
         {u"T_KVX_USER", u"T_KVX_RIYOU", u"T_KVX_MEISAI", u"T_KVX_MEISAIBK"}) {
        if (!transaction.exec(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table) +
                              idCondition(id)))
            return std::nullopt;
    }
    std::optional<RegisterRemoval> removal =
        KeepRegisterOnGuestDelete(transaction, id, QDate::currentDate());
    if (!removal || !transaction.commit())
        return std::nullopt;
    RemovePassportImages(removal->images);
    return removal;
}

} // namespace kvx
