/*
 * Fills the cells of one stay's registration card: the inn's name, the stay's dates, the first
 * person's room and the party size in the header, then one numbered line for each register person
 * up to kCardLines, and a note in A21 for any beyond. The register, the inn's name and the stay's
 * head counts are all read before anything is laid out, and any failed read yields no card at all.
 */
#include "register/registration_card.h"

#include "register/countries.h"
#include "register/register_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

Variant text(const QString& value) {
    return Variant::fromString(value);
}

} // namespace

std::optional<SheetCells> ReadRegistrationCard(const StayKey& stay) {
    const std::optional<QList<RegisterPerson>> persons = LoadRegister(stay);
    const std::optional<Variant> inn =
        QueryFirstValue(QStringLiteral("SELECT NAME FROM T_KVX_HOTEL"), u"NAME");
    std::unique_ptr<RecordSet> party = openRecords(
        QStringLiteral("SELECT NINZU1, NINZU2 FROM T_KVX_RIYOU WHERE") + StayCondition(stay));
    if (!persons || !inn || !party)
        return std::nullopt;
    // The party size is the larger of the register's person count and NINZU1 + NINZU2 from the
    // stay's T_KVX_RIYOU row; for example, 2 register persons with counts 3 and 1 give 4.
    qint64 partySize = persons->size();
    if (!party->eof())
        partySize = std::max(partySize, NullToDefault(party->field(u"NINZU1")).toInt64() +
                                            NullToDefault(party->field(u"NINZU2")).toInt64());
    closeRecords(party);

    SheetCells cells;
    cells.append({QStringLiteral("A2"), text(NullToDefault(*inn).toString().trimmed())});
    cells.append({QStringLiteral("C4"), Variant::fromDate(QDateTime(stay.checkIn, QTime(0, 0)))});
    cells.append({QStringLiteral("F4"), Variant::fromDate(QDateTime(stay.checkOut, QTime(0, 0)))});
    cells.append(
        {QStringLiteral("C5"), text(persons->isEmpty() ? QString() : persons->first().roomName)});
    cells.append({QStringLiteral("F5"), text(QStringLiteral("%1名").arg(partySize))});
    // Person i goes on sheet row 9 + i, so the 12 lines fill rows 9 to 20, leaving A21 for the
    // overflow note.
    for (qsizetype i = 0; i < persons->size() && i < kCardLines; ++i) {
        const RegisterPerson& p = persons->at(i);
        const QString row = QString::number(9 + i);
        // A postcode that is not blank comes before the address with a postal mark and a space,
        // and phone and mail are joined with " / " only when present.
        const QString address =
            (p.postNo.trimmed().isEmpty() ? QString() : u'〒' + p.postNo.trimmed() + u' ') +
            p.fullAddress();
        QStringList contact;
        for (const QString& part : {p.telNo.trimmed(), p.mail.trimmed()}) {
            if (!part.isEmpty())
                contact << part;
        }
        cells.append({u'A' + row, Variant::fromLong(qint32(i + 1))});
        cells.append({u'B' + row, text(p.fullName())});
        cells.append({u'C' + row, text(p.kana)});
        cells.append({u'D' + row, text(address)});
        cells.append({u'E' + row, text(contact.join(QStringLiteral(" / ")))});
        // Nationality and passport are written only for non-resident persons, so F and G stay
        // empty for the others.
        if (p.nonResident) {
            cells.append({u'F' + row, text(CountryName(p.nationality))});
            cells.append({u'G' + row, text(p.passportNo)});
        }
    }
    if (persons->size() > kCardLines)
        cells.append({QStringLiteral("A21"),
                      text(QStringLiteral("ほか%1名は宿泊者名簿に記載 / %1 more in the register")
                               .arg(persons->size() - kCardLines))});
    return cells;
}

} // namespace kvx
