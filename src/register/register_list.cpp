#include "register/register_list.h"

#include "register/countries.h"
#include "register/register_rows.h"
#include "values/variant.h"
#include "zulcom/csv_text.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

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

} // namespace

std::optional<QList<RegisterLine>> LoadRegisterLines(QDate from, QDate to) {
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
            p.deleted.isValid() ? QStringLiteral("削除された宿泊（") + dateText(p.deleted) + u'）'
                                : QString()};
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
    return sheet;
}

void FillRegisterBook(NewWorkbook& book, const RegisterSheet& sheet) {
    PageSetup setup;
    setup.headerCenter = QStringLiteral("宿泊者名簿　到着日 ") + dateText(sheet.from) +
                         QStringLiteral(" ～ ") + dateText(sheet.to);
    setup.headerRight = PrintedAtText(QDateTime::currentDateTime());
    setup.footerCenter = kPageOfPagesFooter;
    setup.leftMargin = setup.rightMargin = 0.4;
    setup.landscape = true;
    setup.fitPagesWide = 1;
    book.setPageSetup(setup);
    for (int col = 1; col <= kColumnCount; ++col)
        book.setColumnWidth(col, kColumns[col - 1].width);
    writeCells(book, sheet.cells);
    book.setThinBorders(QStringLiteral("A1:") + CellAddress(kColumnCount, sheet.lines + 1));
}

} // namespace kvx
