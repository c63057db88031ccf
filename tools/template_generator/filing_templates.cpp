// The monthly filing figures of 宿泊税 and 入湯税. The program writes B2 (the month), D2 (what
// decides the day) and, from row 5 on, A label, B taxable persons, C exempt children, D the
// other exemption, E tax. The program draws the frame lines; the columns carry the formats.
#include "form_builder.h"
#include "templates.h"

namespace kvx::templates {

namespace {

bool writeFiling(const QString& path, const char* title, const char* taxable,
                 const char* otherExemption) {
    FormBuilder form(path, title);
    if (!form.sheet())
        return false;
    const char* const count = "#,##0.##";
    const char* const yen = "#,##0\"円\"";
    Style body;
    body.size = 10.5;
    Style numbers = body;
    numbers.align = LXW_ALIGN_RIGHT;
    numbers.numberFormat = count;
    Style money = numbers;
    money.numberFormat = yen;
    form.columnWidth(0, 0, 40, &body);
    form.columnWidth(1, 3, 15, &numbers);
    form.columnWidth(4, 4, 15, &money);

    Style big;
    big.size = 18;
    big.bold = true;
    big.align = LXW_ALIGN_CENTER;
    big.bottom = LXW_BORDER_DOUBLE;
    form.text("A1:E1", title, big);
    form.rowHeight(0, 34);
    form.rowHeight(1, 24);
    Style caption = body;
    caption.bold = true;
    form.text("A2", "申告対象月", caption);
    Style month = body;
    month.size = 12;
    month.bottom = LXW_BORDER_THIN;
    form.text("B2", "", month);
    Style note = body;
    note.size = 9;
    form.text("D2:E2", "", note);

    Style head = body;
    head.bold = true;
    head.align = LXW_ALIGN_CENTER;
    head.fill = 0xE8E8E8;
    head.wrap = true;
    head.box();
    form.rowHeight(3, 32);
    form.text("A4", "区分／日", head);
    form.text("B4", taxable, head);
    form.text("C4", "免税人員\n（子供）", head);
    form.text("D4", otherExemption, head);
    form.text("E4", "税額", head);

    lxw_worksheet* sheet = form.sheet();
    worksheet_set_default_row(sheet, 18, 0);
    worksheet_set_paper(sheet, 9);
    worksheet_set_margins(sheet, 0.6, 0.6, 0.7, 0.7);
    worksheet_center_horizontally(sheet);
    worksheet_repeat_rows(sheet, 0, 3);
    worksheet_fit_to_pages(sheet, 1, 0);
    lxw_header_footer_options footer = {};
    footer.margin = 0.3;
    worksheet_set_footer_opt(sheet, "&C&P / &N ページ", &footer);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
    return form.close();
}

} // namespace

bool writeLodgingTaxFiling(const QString& path) {
    return writeFiling(path, "宿泊税申告集計表", "課税人員\n（人泊）", "免税人員\n（修学旅行等）");
}

bool writeBathTaxFiling(const QString& path) {
    return writeFiling(path, "入湯税申告集計表", "課税人員", "免税人員\n（日帰り）");
}

} // namespace kvx::templates
