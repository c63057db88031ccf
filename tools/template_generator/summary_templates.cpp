// The two sales reports and the day's cash-up. The sales summary gets B2 (the period) and,
// from row 4 on, one line per stay: A check-in date, B guest or subtotal label, C charges,
// D service charge, E tax, F bath tax, G coupons and deposits, H the receipts' total. The daily
// report gets D2 (the date) and, from row 4 on, A item or label, B quantity, C unit price,
// D amount, E payments received. The cash-up gets B2 (the date) and, from row 4 on, A receipt
// serial, B time, C issued or voided, D addressee or label, E amount, F payment method. The
// program draws the frame lines; the columns carry the formats, so every line it writes looks
// alike.
#include "form_builder.h"
#include "templates.h"

namespace kvx::templates {

namespace {

constexpr uint32_t kHeadingFill = 0xE8E8E8;
const char* const kYen = "#,##0\"円\"";

struct Column {
    const char* heading;
    double width;
    Style style;
};

Style plain(uint8_t align = LXW_ALIGN_LEFT, const char* numberFormat = nullptr) {
    Style s;
    s.size = 10.5;
    s.align = align;
    s.numberFormat = numberFormat;
    return s;
}

template <int N> void header(FormBuilder& form, const char* title, const Column (&columns)[N]) {
    Style big;
    big.size = 18;
    big.bold = true;
    big.align = LXW_ALIGN_CENTER;
    big.bottom = LXW_BORDER_DOUBLE;
    form.text(("A1:" + cellName(N - 1, 0)).c_str(), title, big);
    form.rowHeight(0, 34);
    form.rowHeight(1, 24);
    form.rowHeight(2, 22);
    Style head;
    head.size = 10.5;
    head.bold = true;
    head.align = LXW_ALIGN_CENTER;
    head.fill = kHeadingFill;
    head.box();
    for (int c = 0; c < N; ++c) {
        form.columnWidth(c, c, columns[c].width, &columns[c].style);
        form.text(cellName(c, 3).c_str(), columns[c].heading, head);
    }
}

void pageSetup(FormBuilder& form, bool landscape = false) {
    lxw_worksheet* sheet = form.sheet();
    if (landscape)
        worksheet_set_landscape(sheet);
    worksheet_set_default_row(sheet, 18, 0);
    worksheet_set_paper(sheet, 9);
    worksheet_set_margins(sheet, 0.6, 0.6, 0.7, 0.7);
    worksheet_center_horizontally(sheet);
    worksheet_repeat_rows(sheet, 0, 2);
    worksheet_fit_to_pages(sheet, 1, 0);
    lxw_header_footer_options footer = {};
    footer.margin = 0.3;
    worksheet_set_footer_opt(sheet, "&C&P / &N ページ", &footer);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
}

} // namespace

bool writeSalesSummary(const QString& path) {
    FormBuilder form(path, "売上集計表");
    if (!form.sheet())
        return false;
    const Column columns[8] = {{"到着日", 12, plain(LXW_ALIGN_CENTER, "yyyy/mm/dd")},
                               {"お客様名／区分", 26, plain()},
                               {"ご利用金額", 14, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"サービス料", 12, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"消費税", 12, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"入湯税", 11, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"ｸｰﾎﾟﾝ・予約金等", 14, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"領収合計", 14, plain(LXW_ALIGN_RIGHT, kYen)}};
    header(form, "売上集計表", columns);
    Style caption = plain(LXW_ALIGN_CENTER);
    caption.bold = true;
    form.text("A2", "集計期間", caption);
    Style period = plain();
    period.size = 11;
    form.text("B2:C2", "", period);
    Style printed = plain(LXW_ALIGN_RIGHT);
    printed.size = 9;
    form.text("G2", "出力日", printed);
    printed.numberFormat = "yyyy/mm/dd";
    form.formula("H2", "=TODAY()", printed);
    pageSetup(form, true);
    return form.close();
}

bool writeDailySales(const QString& path) {
    FormBuilder form(path, "日次売上集計表");
    if (!form.sheet())
        return false;
    const Column columns[5] = {{"科目", 36, plain()},
                               {"数量", 9, plain(LXW_ALIGN_RIGHT, "#,##0")},
                               {"単価", 13, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"金額", 15, plain(LXW_ALIGN_RIGHT, kYen)},
                               {"入金額", 15, plain(LXW_ALIGN_RIGHT, kYen)}};
    header(form, "日次売上集計表", columns);
    Style caption = plain(LXW_ALIGN_RIGHT);
    caption.bold = true;
    form.text("C2", "対象日（ご出発日）", caption);
    Style date = plain(LXW_ALIGN_CENTER, "yyyy/mm/dd");
    date.size = 11;
    date.bottom = LXW_BORDER_THIN;
    form.text("D2", "", date);
    pageSetup(form);
    return form.close();
}

bool writeCashUp(const QString& path) {
    FormBuilder form(path, "精算表");
    if (!form.sheet())
        return false;
    const Column columns[6] = {
        {"領収書No.", 12, plain(LXW_ALIGN_CENTER)}, {"時刻", 7, plain(LXW_ALIGN_CENTER)},
        {"区分", 8, plain(LXW_ALIGN_CENTER)},       {"宛名", 36, plain()},
        {"金額", 15, plain(LXW_ALIGN_RIGHT, kYen)}, {"支払方法", 38, plain()}};
    header(form, "精算表", columns);
    Style caption = plain(LXW_ALIGN_RIGHT);
    caption.bold = true;
    form.text("A2", "精算日", caption);
    Style date = plain(LXW_ALIGN_CENTER, "yyyy/mm/dd");
    date.size = 11;
    date.bottom = LXW_BORDER_THIN;
    form.text("B2:C2", "", date);
    Style note = plain();
    note.size = 9;
    form.text("D2", "領収書の発行日・無効にした日で集計", note);
    pageSetup(form, true);
    return form.close();
}

} // namespace kvx::templates
