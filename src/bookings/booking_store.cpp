#include "bookings/booking_store.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

namespace kvx {

namespace {

QString factsText(const BookingFacts& facts) {
    QStringList lines;
    for (const auto& [label, value] : facts)
        lines << label + u'\t' + value;
    return lines.join(u'\n');
}

BookingFacts factsOf(const QString& text) {
    BookingFacts facts;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        facts.append({line.section(u'\t', 0, 0), line.section(u'\t', 1)});
    return facts;
}

QString linesText(const QList<ImportedLine>& lines) {
    QStringList parts;
    for (const ImportedLine& line : lines)
        parts << QStringList{QString::number(line.grid), line.itemId, line.price, line.quantity}
                     .join(u':');
    return parts.join(u';');
}

QList<ImportedLine> linesOf(const QString& text) {
    QList<ImportedLine> lines;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = part.split(u':');
        if (f.size() == 4)
            lines.append({f[0].toInt(), f[1], f[2], f[3]});
    }
    return lines;
}

QDate dateField(const RecordSet& records, QStringView name) {
    return ParseEntryDate(fieldText(records, name));
}

} // namespace

std::optional<QHash<BookingKey, ImportedBooking>> ReadImportedBookings() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_YOYAKUSAKI"));
    if (!records)
        return std::nullopt;
    QHash<BookingKey, ImportedBooking> bookings;
    for (; !records->eof(); records->moveNext()) {
        ImportedBooking b;
        b.site = fieldText(*records, u"SITE");
        b.number = fieldText(*records, u"YOYAKUNO");
        b.cancelled = fieldText(*records, u"TORIKESI") == u"1";
        const StayKey stay{fieldText(*records, u"ID"), dateField(*records, u"CKIDATE"),
                           dateField(*records, u"CKODATE")};
        if (stay.isValid())
            b.stay = stay;
        b.facts = factsOf(fieldText(*records, u"NAIYO"));
        b.lines = linesOf(fieldText(*records, u"MEISAI"));
        b.note = fieldText(*records, u"BIKO");
        bookings.insert({b.site, b.number}, b);
    }
    closeRecords(records);
    return bookings;
}

bool StoreImportedBooking(SaveTransaction& transaction, const ImportedBooking& b) {
    const QString now = ToSqlLiteral(CurrentStamp());
    const QString where = QStringLiteral(" WHERE SITE = ") + ToSqlLiteral(b.site) +
                          QStringLiteral(" AND YOYAKUNO = ") + ToSqlLiteral(b.number);
    const std::optional<Variant> created =
        QueryFirstValue(QStringLiteral("SELECT CREDATE FROM T_KVX_YOYAKUSAKI") + where, u"CREDATE");
    if (!created)
        return false;
    const QString stay = b.stay ? ToSqlLiteral(b.stay->guestId) + u',' +
                                      JetDateLiteral(b.stay->checkIn) + u',' +
                                      JetDateLiteral(b.stay->checkOut)
                                : QStringLiteral("NULL,NULL,NULL");
    const QString createdAt = created->isNull() ? now : ToSqlLiteral(*created);
    return transaction.exec(QStringLiteral("DELETE FROM T_KVX_YOYAKUSAKI") + where) &&
           transaction.exec(
               QStringLiteral("INSERT INTO T_KVX_YOYAKUSAKI (SITE, YOYAKUNO, ID, CKIDATE, CKODATE, "
                              "TORIKESI, NAIYO, MEISAI, BIKO, CREDATE, UPDDATE) VALUES (") +
               ToSqlLiteral(b.site) + u',' + ToSqlLiteral(b.number) + u',' + stay + u',' +
               (b.cancelled ? QStringLiteral("1") : QStringLiteral("0")) + u',' +
               ToSqlLiteral(factsText(b.facts), 1) + u',' + ToSqlLiteral(linesText(b.lines)) +
               u',' + ToSqlLiteral(b.note, 1) + u',' + createdAt + u',' + now + u')');
}

} // namespace kvx
