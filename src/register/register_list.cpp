#include "register/register_list.h"

#include "register/countries.h"
#include "register/register_rows.h"
#include "values/variant.h"
#include "zulcom/csv_text.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

struct Column {
    const char16_t* heading;
    double width;
};

const Column kColumns[] = {{u"到着日", 10},
                           {u"出発日", 10},
                           {u"部屋", 8},
                           {u"顧客ID", 7},
                           {u"No", 4},
                           {u"氏名", 18},
                           {u"フリガナ", 18},
                           {u"郵便番号", 9},
                           {u"住所", 36},
                           {u"電話番号", 14},
                           {u"メールアドレス", 22},
                           {u"国籍", 12},
                           {u"旅券番号", 12},
                           {u"旅券写し", 8},
                           {u"備考", 16}};
constexpr int kColumnCount = int(std::size(kColumns));

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString remark(const RegisterLine& line) {
    QStringList parts;
    if (line.person.deleted.isValid())
        parts << QStringLiteral("削除された宿泊（") + dateText(line.person.deleted) + u'）';
    if (line.missingPersons > 0)
        parts << QStringLiteral("未記入 %1名").arg(line.missingPersons) +
                     (line.unwritten ? QStringLiteral("（顧客情報より）") : QString());
    return parts.join(u'、');
}

} // namespace

namespace {

std::optional<QList<RegisterLine>> writtenLines(QDate from, QDate to) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEIBO WHERE CKIDATE >= ") +
                    JetDateLiteral(from) + QStringLiteral(" AND CKIDATE <= ") + JetDateLiteral(to) +
                    QStringLiteral(" ORDER BY CKIDATE, ID, CKODATE, LNO"));
    if (!records)
        return std::nullopt;
    QList<RegisterLine> lines;
    for (; !records->eof(); records->moveNext()) {
        RegisterLine line;
        line.stay = {fieldText(*records, u"ID"), records->value(u"CKIDATE").toDate().date(),
                     records->value(u"CKODATE").toDate().date()};
        line.person = ReadRegisterPerson(*records);
        lines << line;
    }
    closeRecords(records);
    return lines;
}

struct ArrivingStay {
    StayKey key;
    int partySize = 0;
    QString roomName;
};

std::optional<QList<ArrivingStay>> arrivingStays(QDate from, QDate to) {
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, "
                       "T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, T_KVX_ROOM.ROOMNAME FROM "
                       "T_KVX_RIYOU LEFT JOIN T_KVX_ROOM ON T_KVX_RIYOU.ROOM = T_KVX_ROOM.ID "
                       "WHERE T_KVX_RIYOU.CKIDATE >= ") +
        JetDateLiteral(from) + QStringLiteral(" AND T_KVX_RIYOU.CKIDATE <= ") + JetDateLiteral(to));
    if (!records)
        return std::nullopt;
    QList<ArrivingStay> stays;
    for (; !records->eof(); records->moveNext()) {
        stays.append({{fieldText(*records, u"ID"), records->value(u"CKIDATE").toDate().date(),
                       records->value(u"CKODATE").toDate().date()},
                      int(NullToDefault(records->field(u"NINZU1")).toInt64() +
                          NullToDefault(records->field(u"NINZU2")).toInt64()),
                      fieldText(*records, u"ROOMNAME").trimmed()});
    }
    closeRecords(records);
    return stays;
}

bool printedBefore(const RegisterLine& a, const RegisterLine& b) {
    return std::tie(a.stay.checkIn, a.stay.guestId, a.stay.checkOut, a.person.lineNo) <
           std::tie(b.stay.checkIn, b.stay.guestId, b.stay.checkOut, b.person.lineNo);
}

} // namespace

std::optional<QList<RegisterLine>> LoadRegisterLines(QDate from, QDate to) {
    std::optional<QList<RegisterLine>> lines = writtenLines(from, to);
    const std::optional<QList<ArrivingStay>> stays = arrivingStays(from, to);
    if (!lines || !stays)
        return std::nullopt;
    struct Written {
        qsizetype last = 0;
        int count = 0;
    };
    QHash<StayKey, Written> written;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        Written& stay = written[(*lines)[i].stay];
        stay.last = i;
        ++stay.count;
    }
    for (const ArrivingStay& stay : *stays) {
        if (const auto found = written.constFind(stay.key); found != written.cend()) {
            (*lines)[found->last].missingPersons = std::max(0, stay.partySize - found->count);
            continue;
        }
        std::optional<RegisterPerson> guest = GuestAsRegisterPerson(stay.key.guestId);
        if (!guest)
            return std::nullopt;
        guest->roomName = stay.roomName;
        lines->append({stay.key, *guest, true, std::max(stay.partySize, 1)});
    }
    std::stable_sort(lines->begin(), lines->end(), printedBefore);
    return lines;
}

QString RegisterGapsSummary(const QList<RegisterLine>& lines) {
    int stays = 0;
    int persons = 0;
    for (const RegisterLine& line : lines) {
        if (line.missingPersons > 0) {
            ++stays;
            persons += line.missingPersons;
        }
    }
    return stays == 0 ? QStringLiteral("名簿未記入 なし")
                      : QStringLiteral("名簿未記入 %1件（%2名）").arg(stays).arg(persons);
}

QStringList RegisterListHeader() {
    QStringList header;
    for (const Column& column : kColumns)
        header << QString::fromUtf16(column.heading);
    return header;
}

QStringList RegisterListCells(const RegisterLine& line) {
    const RegisterPerson& p = line.person;
    const bool foreign = p.nonResident;
    return {dateText(line.stay.checkIn),
            dateText(line.stay.checkOut),
            p.roomName,
            line.stay.guestId,
            QString::number(p.lineNo),
            p.fullName(),
            p.kana,
            p.postNo,
            p.fullAddress(),
            p.telNo,
            p.mail,
            foreign ? CountryName(p.nationality) : QString(),
            foreign ? p.passportNo : QString(),
            foreign ? (p.passportImage.isEmpty() ? QStringLiteral("無") : QStringLiteral("有"))
                    : QString(),
            remark(line)};
}

QByteArray RegisterListCsv(const QList<RegisterLine>& lines) {
    QList<QStringList> rows{RegisterListHeader()};
    for (const RegisterLine& line : lines)
        rows << RegisterListCells(line);
    return CsvFileBytes(rows);
}

RegisterSheet RegisterListSheet(const QList<RegisterLine>& lines, QDate from, QDate to) {
    RegisterSheet sheet;
    sheet.from = from;
    sheet.to = to;
    const QStringList header = RegisterListHeader();
    for (int col = 1; col <= kColumnCount; ++col)
        sheet.cells.append({CellAddress(col, 1), Variant::fromString(header[col - 1])});
    int row = 2;
    for (const RegisterLine& line : lines) {
        const QStringList cells = RegisterListCells(line);
        for (int col = 1; col <= kColumnCount; ++col) {
            const QString& value = cells[col - 1];
            if (!value.isEmpty())
                sheet.cells.append({CellAddress(col, row), Variant::fromString(value)});
        }
        ++row;
        ++sheet.lines;
    }
    // Below the framed lines, a blank row apart.
    sheet.cells.append({CellAddress(1, row + 1), Variant::fromString(RegisterGapsSummary(lines))});
    return sheet;
}

void FillRegisterBook(NewWorkbook& book, const RegisterSheet& sheet) {
    book.setPageSetup(ListPageSetup(QStringLiteral("宿泊者名簿　到着日 ") + dateText(sheet.from) +
                                        QStringLiteral(" ～ ") + dateText(sheet.to),
                                    true));
    for (int col = 1; col <= kColumnCount; ++col)
        book.setColumnWidth(col, kColumns[col - 1].width);
    writeCells(book, sheet.cells);
    book.setThinBorders(QStringLiteral("A1:") + CellAddress(kColumnCount, sheet.lines + 1));
}

} // namespace kvx
