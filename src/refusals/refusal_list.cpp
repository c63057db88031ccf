#include "refusals/refusal_list.h"

#include "refusals/refusal_grounds.h"
#include "values/variant.h"
#include "zulcom/csv_text.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

struct Column {
    const char16_t* heading;
    double width;
};

const Column kColumns[] = {{u"日付", 10},   {u"時刻", 6},        {u"氏名", 16},
                           {u"連絡先", 16}, {u"特徴", 18},       {u"責任者", 12},
                           {u"事由", 14},   {u"理由・経緯", 40}, {u"対応", 30}};
constexpr int kColumnCount = int(std::size(kColumns));

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString staffName(const QString& id, const QList<StaffMember>& staff) {
    for (const StaffMember& member : staff) {
        if (member.id == id.trimmed())
            return member.name.isEmpty() ? member.id : member.name;
    }
    return id.trimmed();
}

} // namespace

QStringList RefusalListHeader() {
    QStringList header;
    for (const Column& column : kColumns)
        header << QString::fromUtf16(column.heading);
    return header;
}

QStringList RefusalListCells(const Refusal& r, const QList<StaffMember>& staff) {
    const RefusalGround* ground = FindRefusalGround(r.ground);
    return {dateText(r.date),
            r.time.trimmed(),
            r.name.trimmed(),
            r.contact.trimmed(),
            r.description.trimmed(),
            staffName(r.staff, staff),
            ground ? ground->label : QString(),
            r.reason.trimmed(),
            r.action.trimmed()};
}

QByteArray RefusalListCsv(const QList<Refusal>& refusals, const QList<StaffMember>& staff) {
    QList<QStringList> rows{RefusalListHeader()};
    for (const Refusal& refusal : refusals)
        rows << RefusalListCells(refusal, staff);
    return CsvFileBytes(rows);
}

RefusalSheet RefusalListSheet(const QList<Refusal>& refusals, const QList<StaffMember>& staff,
                              QDate from, QDate to) {
    RefusalSheet sheet;
    sheet.from = from;
    sheet.to = to;
    QList<QStringList> rows{RefusalListHeader()};
    for (const Refusal& refusal : refusals)
        rows << RefusalListCells(refusal, staff);
    for (int row = 1; row <= int(rows.size()); ++row) {
        for (int col = 1; col <= kColumnCount; ++col) {
            const QString& value = rows[row - 1][col - 1];
            if (!value.isEmpty())
                sheet.cells.append({CellAddress(col, row), Variant::fromString(value)});
        }
    }
    sheet.rows = int(refusals.size());
    return sheet;
}

void FillRefusalBook(NewWorkbook& book, const RefusalSheet& sheet) {
    book.setPageSetup(ListPageSetup(QStringLiteral("宿泊拒否の記録　") + dateText(sheet.from) +
                                        QStringLiteral(" ～ ") + dateText(sheet.to),
                                    true));
    for (int col = 1; col <= kColumnCount; ++col)
        book.setColumnWidth(col, kColumns[col - 1].width);
    writeCells(book, sheet.cells);
    book.setThinBorders(QStringLiteral("A1:") + CellAddress(kColumnCount, sheet.rows + 1));
}

} // namespace kvx
