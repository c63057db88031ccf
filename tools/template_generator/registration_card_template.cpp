// "宿泊カード" on A4 portrait, Japanese with English captions, for the guests to check and
// sign at check-in. The program fills C4 (arrival), F4 (departure), C5 (room), F5 (persons),
// A2 (the inn's name) and from row 9 on one line per person (up to twelve, rows 9 to 20):
// A line number, B name, C reading, D address, E contact, F nationality, G passport number;
// A21 a note when the party has more persons than lines. The signature box is the
// template's own.
#include "form_builder.h"
#include "templates.h"

namespace kvx::templates {

namespace {

Style text(double size, uint8_t align = LXW_ALIGN_LEFT) {
    Style s;
    s.size = size;
    s.align = align;
    s.wrap = true;
    return s;
}

} // namespace

bool writeRegistrationCard(const QString& path) {
    FormBuilder form(path, "宿泊カード");
    if (!form.sheet())
        return false;
    // Millimetres of the seven columns: 180 mm of an A4 page less its margins.
    const double widths[] = {7, 31, 27, 50, 28, 17, 20};
    for (int c = 0; c < 7; ++c)
        form.columnWidth(c, c, charactersFromMm(widths[c]));

    Style title = text(18, LXW_ALIGN_CENTER);
    title.bold = true;
    title.bottom = LXW_BORDER_DOUBLE;
    form.text("A1:G1", "宿泊カード　REGISTRATION CARD", title);
    form.rowHeight(0, 36);
    form.text("A2:G2", "", text(11, LXW_ALIGN_RIGHT));
    form.rowHeight(1, 22);

    Style caption = text(9);
    caption.fill = 0xE8E8E8;
    caption.box();
    Style value = text(11);
    value.box();
    form.text("A4:B4", "到着日 Arrival", caption);
    form.text("C4:D4", "", value);
    form.text("E4", "出発日 Departure", caption);
    form.text("F4:G4", "", value);
    form.text("A5:B5", "部屋 Room", caption);
    form.text("C5:D5", "", value);
    form.text("E5", "人数 Guests", caption);
    form.text("F5:G5", "", value);
    for (int row : {3, 4})
        form.rowHeight(row, 24);

    Style head = text(8.5, LXW_ALIGN_CENTER);
    head.bold = true;
    head.fill = 0xE8E8E8;
    head.box();
    const char* const headings[] = {"No",
                                    "氏名\nName",
                                    "フリガナ\nReading",
                                    "住所\nAddress",
                                    "電話・メール\nPhone / E-mail",
                                    "国籍\nNationality",
                                    "旅券番号\nPassport No."};
    for (int c = 0; c < 7; ++c)
        form.text(cellName(c, 8).c_str(), headings[c], head);
    form.rowHeight(7, 30);
    Style line = text(9);
    line.box();
    line.shrink = true;
    line.wrap = false;
    Style number = line;
    number.align = LXW_ALIGN_CENTER;
    for (int row = 9; row <= 20; ++row) {
        form.text(cellName(0, row).c_str(), "", number);
        for (int c = 1; c < 7; ++c)
            form.text(cellName(c, row).c_str(), "", line);
        form.rowHeight(row - 1, 26);
    }
    form.text("A21:G21", "", text(9));

    Style note = text(9.5);
    form.text("A23:G23",
              "ご記入内容をご確認のうえ、ご署名ください。外国籍で日本国内に住所のない方は旅券を"
              "ご提示ください。\nPlease check the above and sign below. Guests without an "
              "address in Japan, please show your passport.",
              note);
    form.rowHeight(22, 40);
    Style signCaption = caption;
    signCaption.valign = LXW_ALIGN_VERTICAL_TOP;
    form.text("A25:B27", "ご署名\nSignature", signCaption);
    form.text("C25:E27", "", value);
    form.text("F25", "日付 Date", caption);
    form.text("G25", "", value);
    form.text("F26:G27", "", value);
    for (int row = 24; row <= 26; ++row)
        form.rowHeight(row, 24);

    lxw_worksheet* sheet = form.sheet();
    worksheet_set_paper(sheet, 9);
    worksheet_set_margins(sheet, 0.6, 0.6, 0.7, 0.7);
    worksheet_center_horizontally(sheet);
    worksheet_fit_to_pages(sheet, 1, 1);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
    return form.close();
}

} // namespace kvx::templates
