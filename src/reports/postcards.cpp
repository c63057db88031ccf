#include "reports/postcards.h"

#include "reports/report_settings.h"
#include "spreadsheet/workbook.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QFile>

namespace kvx {

namespace {

// Hyphens, dashes, minus signs and long-vowel marks as clerks and input methods type them
// into an address.
constexpr QStringView kDashes = u"-－‐‑‒–—―−ーｰ";
constexpr QStringView kKanjiDigits = u"〇一二三四五六七八九";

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

QString verticalText(const QString& text) {
    QString vertical = text;
    for (QChar& c : vertical) {
        if (kDashes.contains(c))
            c = u'｜';
        else if (c >= u'0' && c <= u'9')
            c = kKanjiDigits[c.unicode() - u'0'];
        else if (c >= u'０' && c <= u'９')
            c = kKanjiDigits[c.unicode() - u'０'];
    }
    return vertical;
}

SheetCells postcardCells(const PostcardAddress& guest) {
    const QString code = QString(guest.postNo).remove(u'-');
    return {
        {QStringLiteral("J3"), Variant::fromString(spacedText(code.left(3)))},
        {QStringLiteral("O3"), Variant::fromString(spacedText(code.mid(3)))},
        {QStringLiteral("U5"), Variant::fromString(verticalText(guest.adrs1 + guest.adrs2))},
        {QStringLiteral("P5"), Variant::fromString(verticalText(guest.adrs3))},
        {QStringLiteral("J5"), Variant::fromString(verticalText(guest.name1 + u' ' + guest.name2) +
                                                   QStringLiteral(" 様"))},
    };
}

std::optional<PostcardSender> readPostcardSender() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_HOTEL"));
    if (!records)
        return std::nullopt;
    PostcardSender sender;
    if (!records->eof()) {
        sender = {fieldText(*records, u"NAME"), fieldText(*records, u"POSTNO"),
                  fieldText(*records, u"ADRS1"), fieldText(*records, u"ADRS2"),
                  fieldText(*records, u"TELNO")};
    }
    closeRecords(records);
    return sender;
}

SenderLayout senderLayout(const Workbook& postcardTemplate) {
    const auto cell = [&](const char* name) {
        return postcardTemplate.definedNameCell(QLatin1String(name));
    };
    return {cell("SENDER_NAME"), cell("SENDER_POSTNO"), cell("SENDER_ADDRESS1"),
            cell("SENDER_ADDRESS2"), cell("SENDER_TEL")};
}

SheetCells senderCells(const PostcardSender& sender, const SenderLayout& layout) {
    const QString telephone = sender.telephone.trimmed();
    const QString postNo = sender.postNo.trimmed();
    const std::pair<QString, QString> blocks[] = {
        {layout.name, verticalText(sender.name.trimmed())},
        {layout.postNo, postNo.isEmpty() ? QString() : QStringLiteral("〒") + postNo},
        {layout.address1, verticalText(sender.address1.trimmed())},
        {layout.address2, verticalText(sender.address2.trimmed())},
        {layout.telephone,
         telephone.isEmpty() ? QString() : QStringLiteral("電話　") + verticalText(telephone)},
    };
    SheetCells cells;
    for (const auto& [cell, text] : blocks) {
        if (!cell.isEmpty() && !text.isEmpty())
            cells.append({cell, Variant::fromString(text)});
    }
    return cells;
}

std::optional<QList<KeyedCells>> readPostcards(const QStringList& ids,
                                               const std::function<void(const QString& id)>& gone) {
    const std::optional<PostcardSender> sender = readPostcardSender();
    if (!sender)
        return std::nullopt;
    // A template that cannot be read is told when the cards are printed.
    SheetCells sent;
    Workbook form;
    if (const QString path = reportTemplatePath(kPostcardTemplate);
        QFile::exists(path) && form.open(path))
        sent = senderCells(*sender, senderLayout(form));
    QList<KeyedCells> cards;
    for (const QString& id : ids) {
        bool failed = false;
        if (const auto guest = readPostcardAddress(id, &failed))
            cards.append({id, postcardCells(*guest) + sent});
        else if (!failed && gone)
            gone(id);
    }
    return cards;
}

} // namespace kvx
