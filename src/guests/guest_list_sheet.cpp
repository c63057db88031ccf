#include "guests/guest_list_sheet.h"

#include "guests/guest_search.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

constexpr int kColumns = 14;

const char16_t* const kHeaders[kColumns] = {
    u"ID",       u"顧客氏名", u"顧客カナ名", u"郵便番号",  u"住所１",    u"住所２", u"住所３",
    u"電話番号", u"FAX番号",  u"携帯番号",   u"ﾒｰﾙｱﾄﾞﾚｽ1", u"ﾒｰﾙｱﾄﾞﾚｽ2", u"DM発行", u"最終利用日"};

const double kWidths[kColumns] = {6, 20, 20, 10, 10, 25, 25, 15, 15, 15, 20, 20, 8, 10};

PageSetup guestListPageSetup() {
    PageSetup setup;
    setup.headerCenter = QStringLiteral("顧客一覧表");
    setup.headerRight = PrintedAtText(QDateTime::currentDateTime());
    setup.footerCenter = kPageOfPagesFooter;
    setup.footerRight = QStringLiteral("&F");
    setup.leftMargin = setup.rightMargin = 0.708661417322835;
    setup.topMargin = setup.bottomMargin = 0.748031496062992;
    setup.headerMargin = setup.footerMargin = 0.31496062992126;
    setup.landscape = true;
    setup.paperSize = 9;
    setup.fitPagesWide = 1;
    setup.fitPagesTall = 0;
    setup.overThenDown = false;
    return setup;
}

} // namespace

std::optional<GuestListSheet> ReadGuestList() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT T_KVX_USER.*, ") + LastUseColumn() +
                    QStringLiteral(" FROM T_KVX_USER ORDER BY T_KVX_USER.ID "));
    if (!records)
        return std::nullopt;
    GuestListSheet sheet;
    for (int col = 1; col <= kColumns; ++col)
        sheet.cells.append(
            {CellAddress(col, 1), Variant::fromString(QString::fromUtf16(kHeaders[col - 1]))});
    for (int row = 2; !records->eof(); records->moveNext(), ++row) {
        auto text = [&](QStringView field) {
            return Variant::fromString(fieldText(*records, field));
        };
        const QDateTime lastUse = records->value(u"RIYOYMD").toDate();
        // DMSEND holds the guest window's choice: 1 "送る" is a guest who takes direct mail.
        const bool acceptsMail = NullToDefault(records->field(u"DMSEND")).toInt64() == 1;
        const Variant values[kColumns] = {
            text(u"ID"),
            Variant::fromString(fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2")),
            text(u"KANA"),
            text(u"POSTNO"),
            text(u"ADRS1"),
            text(u"ADRS2"),
            text(u"ADRS3"),
            text(u"TELNO"),
            text(u"FAXNO"),
            text(u"KEITAI"),
            text(u"MAILADR1"),
            text(u"MAILADR2"),
            Variant::fromString(acceptsMail ? QStringLiteral("可") : QStringLiteral("不可")),
            lastUse.isValid() ? Variant::fromDate(lastUse) : Variant()};
        for (int col = 1; col <= kColumns; ++col)
            sheet.cells.append({CellAddress(col, row), values[col - 1]});
        ++sheet.guests;
    }
    closeRecords(records);
    return sheet;
}

QString GuestListFrame(int guests) {
    return QStringLiteral("A1:N") + QString::number(guests + 1);
}

void FillGuestListBook(NewWorkbook& book, const GuestListSheet& sheet) {
    book.setPageSetup(guestListPageSetup());
    for (int col = 1; col <= kColumns; ++col)
        book.setColumnWidth(col, kWidths[col - 1]);
    writeCells(book, sheet.cells);
    book.setThinBorders(GuestListFrame(sheet.guests));
}

} // namespace kvx
