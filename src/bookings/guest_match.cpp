#include "bookings/guest_match.h"

#include "guests/kana_forms.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

// Fewer digits are no telephone number to find a person by.
constexpr int kPhoneDigits = 6;

} // namespace

QString GuestMatcher::comparable(const QString& text) {
    QString folded = KanaForms(text.normalized(QString::NormalizationForm_KC)).first();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    return folded.toCaseFolded();
}

QString GuestMatcher::phoneDigits(const QString& text) {
    QString digits;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits.size() >= kPhoneDigits ? digits : QString();
}

std::optional<GuestMatcher> GuestMatcher::load() {
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT ID, NAME1, NAME2, KANA, TELNO, KEITAI FROM T_KVX_USER ORDER BY ID"));
    if (!records)
        return std::nullopt;
    GuestMatcher matcher;
    for (; !records->eof(); records->moveNext()) {
        Known guest;
        guest.id = fieldText(*records, u"ID");
        const QString name1 = fieldText(*records, u"NAME1").trimmed();
        const QString name2 = fieldText(*records, u"NAME2").trimmed();
        guest.shownName = (name1 + u' ' + name2).trimmed();
        guest.name = comparable(name1 + name2);
        guest.reading = comparable(fieldText(*records, u"KANA"));
        for (const QString& phone :
             {fieldText(*records, u"TELNO"), fieldText(*records, u"KEITAI")}) {
            if (const QString digits = phoneDigits(phone); !digits.isEmpty())
                guest.phones << digits;
        }
        matcher.add(std::move(guest));
    }
    closeRecords(records);
    return matcher;
}

GuestMatch GuestMatcher::match(const Booking& booking, int index) {
    const QString phone = phoneDigits(booking.telephone);
    const QString name = comparable(booking.name);
    const QString reading = comparable(booking.reading);
    const auto found = [](const Known& guest, const QString& how) {
        if (guest.id.isEmpty())
            return GuestMatch{
                {},
                guest.index,
                QStringLiteral("新しい顧客（%1行目の予約と同じ%2）").arg(guest.line).arg(how)};
        return GuestMatch{guest.id, -1,
                          QStringLiteral("%1 %2（%3で一致）").arg(guest.id, guest.shownName, how)};
    };
    if (!phone.isEmpty()) {
        const QList<const Known*> byPhone = withPhone(phone);
        if (byPhone.size() == 1)
            return found(*byPhone.first(), QStringLiteral("電話番号"));
        // A family sharing a telephone: the one of them with the booking's name.
        QList<const Known*> named;
        for (const Known* guest : byPhone) {
            if (guest->name == name)
                named << guest;
        }
        if (named.size() == 1)
            return found(*named.first(), QStringLiteral("電話番号と氏名"));
    }
    if (!name.isEmpty() && !reading.isEmpty()) {
        QList<const Known*> byName;
        for (const Known* guest : withName(name, reading)) {
            // A namesake with another telephone is another person.
            const bool otherPhone =
                !phone.isEmpty() && !guest->phones.isEmpty() && !guest->phones.contains(phone);
            if (!otherPhone)
                byName << guest;
        }
        if (byName.size() == 1)
            return found(*byName.first(), QStringLiteral("氏名とカナ"));
    }
    Known added;
    added.index = index;
    added.line = booking.line;
    added.shownName = booking.name;
    added.name = name;
    added.reading = reading;
    if (!phone.isEmpty())
        added.phones << phone;
    add(std::move(added));
    return {{}, -1, QStringLiteral("新しい顧客")};
}

void GuestMatcher::add(Known guest) {
    const qsizetype at = m_guests.size();
    QStringList phones = guest.phones;
    phones.removeDuplicates(); // 電話番号 and 携帯番号 alike: one guest
    for (const QString& phone : std::as_const(phones))
        m_byPhone[phone] << at;
    m_byName[nameKey(guest.name, guest.reading)] << at;
    m_guests << std::move(guest);
}

QList<const GuestMatcher::Known*> GuestMatcher::withPhone(const QString& phone) const {
    QList<const Known*> guests;
    for (const qsizetype at : m_byPhone.value(phone))
        guests << &m_guests.at(at);
    return guests;
}

QList<const GuestMatcher::Known*> GuestMatcher::withName(const QString& name,
                                                         const QString& reading) const {
    QList<const Known*> guests;
    for (const qsizetype at : m_byName.value(nameKey(name, reading)))
        guests << &m_guests.at(at);
    return guests;
}

QString GuestMatcher::nameKey(const QString& name, const QString& reading) {
    return name + u'\n' + reading;
}

} // namespace kvx
