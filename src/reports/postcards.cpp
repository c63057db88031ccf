#include "reports/postcards.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

// Vertical writing shows a full-width dash across the line; the bar stands upright.
QString forVerticalWriting(QString text) {
    return text.replace(u'－', u'｜');
}

} // namespace

std::optional<QList<DirectMailGuest>> readDirectMailGuests() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_USER WHERE DMSEND = 1 ORDER BY ID"));
    if (!records)
        return std::nullopt;
    QList<DirectMailGuest> guests;
    for (; !records->eof(); records->moveNext()) {
        guests.append({fieldText(*records, u"ID"),
                       fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2") + u'　' +
                           fieldText(*records, u"ADRS1") + fieldText(*records, u"ADRS2")});
    }
    closeRecords(records);
    return guests;
}

std::optional<PostcardAddress> readPostcardAddress(const QString& id, bool* failed) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_USER WHERE ID = ") + ToSqlLiteral(id));
    if (failed)
        *failed = !records;
    if (!records || records->eof()) {
        if (records)
            closeRecords(records);
        return std::nullopt;
    }
    PostcardAddress guest{fieldText(*records, u"POSTNO"), fieldText(*records, u"ADRS1"),
                          fieldText(*records, u"ADRS2"),  fieldText(*records, u"ADRS3"),
                          fieldText(*records, u"NAME1"),  fieldText(*records, u"NAME2")};
    closeRecords(records);
    return guest;
}

QString spacedText(const QString& text) {
    QString spaced;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            spaced += u' ';
        spaced += text[i];
    }
    return spaced;
}

SheetCells postcardCells(const PostcardAddress& guest) {
    const QString code = QString(guest.postNo).remove(u'-');
    return {
        {QStringLiteral("J3"), Variant::fromString(spacedText(code.left(3)))},
        {QStringLiteral("O3"), Variant::fromString(spacedText(code.mid(3)))},
        {QStringLiteral("U5"), Variant::fromString(forVerticalWriting(guest.adrs1 + guest.adrs2))},
        {QStringLiteral("P5"), Variant::fromString(forVerticalWriting(guest.adrs3))},
        {QStringLiteral("J5"),
         Variant::fromString(guest.name1 + u' ' + guest.name2 + QStringLiteral(" 様"))},
    };
}

} // namespace kvx
