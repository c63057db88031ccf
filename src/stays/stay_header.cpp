#include "stays/stay_header.h"

#include "billing/lodging_tax_rules.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

CodeList readCodeList(const QString& sql, QStringView codeField, QStringView nameField) {
    CodeList list;
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return list;
    for (; !records->eof(); records->moveNext()) {
        list.codes << fieldText(*records, codeField);
        list.names << fieldText(*records, nameField);
    }
    closeRecords(records);
    return list;
}

// The first guest of a query over T_KVX_USER: nullopt when it failed, an empty identity
// when there is none.
std::optional<GuestIdentity> readGuest(const QString& sql) {
    std::unique_ptr<RecordSet> guest = openRecords(sql);
    if (!guest)
        return std::nullopt;
    GuestIdentity identity;
    if (!guest->eof()) {
        identity = {fieldText(*guest, u"ID"), fieldText(*guest, u"NAME1"),
                    fieldText(*guest, u"NAME2"), fieldText(*guest, u"TELNO")};
    }
    closeRecords(guest);
    return identity;
}

} // namespace

CodeList ReadUsageClasses() {
    return readCodeList(QStringLiteral("SELECT * FROM T_KVX_SOKYAKU WHERE SUBID=0 ORDER BY ID "),
                        u"ID", u"KBNNAME");
}

CodeList ReadRooms() {
    return readCodeList(QStringLiteral("SELECT * FROM T_KVX_ROOM ORDER BY ID"), u"ID", u"ROOMNAME");
}

CodeList ReadStaff() {
    return readCodeList(QStringLiteral("SELECT * FROM T_KVX_SYAIN ORDER BY NAME"), u"NAME",
                        u"KNAME");
}

const QStringList& TransportNames() {
    static const QStringList names = {QStringLiteral("車"), QStringLiteral("電車"),
                                      QStringLiteral("バス"), QStringLiteral("その他")};
    return names;
}

const QStringList& PickupNames() {
    static const QStringList names = {QStringLiteral("不要"), QStringLiteral("要")};
    return names;
}

QString ShownEntryDate(const QString& text) {
    const QDate date = ParseEntryDate(text);
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : text;
}

QString NightsBetween(const QString& checkIn, const QString& checkOut) {
    const QDate in = ParseEntryDate(checkIn);
    const QDate out = ParseEntryDate(checkOut);
    return in.isValid() && out.isValid() ? QString::number(in.daysTo(out)) : QString();
}

QString CheckOutAfter(const QString& checkIn, const QString& nights) {
    const QDate in = ParseEntryDate(checkIn);
    if (!in.isValid() || nights.isEmpty())
        return {};
    return in.addDays(nights.toInt()).toString(QStringLiteral("yyyy/MM/dd"));
}

std::optional<StayHeader> LoadStayHeader(const StayKey& key) {
    const std::optional<GuestIdentity> guest = readGuest(
        QStringLiteral("SELECT * FROM T_KVX_USER WHERE ID = ") + ToSqlLiteral(key.guestId));
    if (!guest)
        return std::nullopt;
    StayHeader header;
    header.guestId = guest->id;
    header.surname = guest->surname;
    header.givenName = guest->givenName;
    header.telephone = guest->telephone;

    std::unique_ptr<RecordSet> stay =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_RIYOU WHERE") + StayCondition(key));
    if (!stay)
        return std::nullopt;
    if (stay->eof()) {
        closeRecords(stay);
        return std::nullopt;
    }
    const RecordSet& r = *stay;
    header.guestId = key.guestId;
    header.repeatGuest = fieldText(r, u"KBN") == u"1";
    header.checkIn = key.checkIn.toString(QStringLiteral("yyyy/MM/dd"));
    header.checkOut = key.checkOut.toString(QStringLiteral("yyyy/MM/dd"));
    header.adults = fieldText(r, u"NINZU1");
    header.children = fieldText(r, u"NINZU2");
    header.usageClassId = fieldText(r, u"SOKYAKU");
    header.roomId = fieldText(r, u"ROOM");
    header.staffName = fieldText(r, u"KAKARI");
    header.arrival = fieldText(r, u"IRIKOMI");
    header.transport = int(NullToDefault(r.field(u"KOTU")).toInt64());
    header.pickup = int(NullToDefault(r.field(u"SOGEI")).toInt64());
    for (int i = 0; i < kAddressees; ++i)
        header.addressees[i] = fieldText(r, QStringLiteral("RYOSYUNM%1").arg(i + 1));
    closeRecords(stay);
    const std::optional<bool> exempt = IsLodgingTaxExempt(key.guestId, key.checkIn, key.checkOut);
    if (!exempt)
        return std::nullopt;
    header.lodgingTaxExempt = *exempt;
    return header;
}

std::optional<RepeatGuestSearch> SearchRepeatGuest(const QString& surname,
                                                   const QString& telephone) {
    const QString where = QStringLiteral(" WHERE NAME1 LIKE ") + ToSqlLiteral(surname + u'%') +
                          QStringLiteral(" AND TELNO = ") + ToSqlLiteral(telephone);
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_USER") + where, u"RECNUM");
    if (!count)
        return std::nullopt;
    RepeatGuestSearch found;
    found.count = int(NullToDefault(*count).toInt64());
    if (found.count != 1)
        return found;
    const std::optional<GuestIdentity> guest =
        readGuest(QStringLiteral("SELECT * FROM T_KVX_USER") + where);
    if (!guest)
        return std::nullopt;
    found.guest = *guest;
    return found;
}

} // namespace kvx
