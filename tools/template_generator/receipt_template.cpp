// The statement that doubles as the receipt. The program fills, in the left block:
// N2 (title of the inn's copy), A4 addressee, J9 grand total, E11 arrival, Q11 departure,
// D12 adults, J12 children, rows 14-38 the lines (text A, quantity P, unit price R,
// amount V), C40 the date of receipt, and the issuer block P5:P8 through the defined names
// ISSUER_NAME, ISSUER_ADDRESS, ISSUER_TEL and ISSUER_NUMBER, the serial number and re-issue note
// in P3 and P4 (RECEIPT_SERIAL, RECEIPT_REISSUE), the payment in E41 (RECEIPT_PAYMENT). The
// side-by-side form repeats the block as the copy (控) on the right, taking every value from
// the left block through formulas.
#include "form_builder.h"
#include "templates.h"

namespace kvx::templates {

namespace {

constexpr int kBlockColumns = 27; // A..AA
constexpr int kFirstLine = 14;
constexpr int kLastLine = 38;
constexpr int kLastRow = 42;
constexpr uint32_t kLabelFill = 0xE8E8E8;
constexpr uint32_t kNoteColor = 0x555555;
const char* const kDate = "yyyy\"年\"m\"月\"d\"日\"";
const char* const kYen = "#,##0\"円\"";
const char* const kCount = "#,##0";
const char* const kPersons = "0\"名\"";

class ReceiptBlock {
public:
    ReceiptBlock(FormBuilder& form, int firstColumn, bool copy)
        : m_form(form), m_col(firstColumn), m_copy(copy) {}

    void draw() {
        title();
        serial();
        addressee();
        innArea();
        total();
        stay();
        lines();
        receiptDate();
    }

private:
    std::string area(int c1, int r1, int c2, int r2) const {
        return areaName(m_col + c1, r1, m_col + c2, r2);
    }
    // A cell the program fills: empty in the original, a reference to it in the copy.
    void value(int c1, int r1, int c2, int r2, const Style& style) {
        const std::string range = area(c1, r1, c2, r2);
        if (!m_copy) {
            m_form.text(range.c_str(), "", style);
            return;
        }
        const std::string source = cellName(c1, r1);
        m_form.formula(range.c_str(), "=IF(" + source + "=\"\",\"\"," + source + ")", style);
    }
    void label(int c1, int r1, int c2, int r2, const char* text, Style style) {
        m_form.text(area(c1, r1, c2, r2).c_str(), text, style);
    }

    void title() {
        Style s;
        s.size = 18;
        s.bold = true;
        s.align = LXW_ALIGN_CENTER;
        // Centred in the middle column and spilling both ways; the program writes the
        // copy's title into this cell.
        m_form.text(cellName(m_col + 13, 2).c_str(),
                    m_copy ? "請求明細書兼領収書（控）" : "請求明細書兼領収書", s);
    }

    // The register's serial number (row 3) and, on a receipt issued again for a voided one,
    // "再発行" with the serial it replaces (row 4), through the defined names RECEIPT_SERIAL
    // and RECEIPT_REISSUE.
    void serial() {
        Style s;
        s.size = 9;
        s.align = LXW_ALIGN_RIGHT;
        named(3, "RECEIPT_SERIAL", s);
        s.bold = true;
        named(4, "RECEIPT_REISSUE", s);
    }
    void named(int row, const char* definedName, const Style& style) {
        value(15, row, 26, row, style);
        if (!m_copy)
            m_form.defineName(definedName, cellName(15, row));
    }

    void addressee() {
        Style s;
        s.size = 14;
        s.bottom = LXW_BORDER_THIN;
        s.valign = LXW_ALIGN_VERTICAL_BOTTOM;
        s.shrink = true;
        value(0, 4, 11, 4, s);
        s.shrink = false;
        label(12, 4, 13, 4, "様", s);
        Style note;
        note.size = 9;
        label(0, 6, 12, 6, "毎度ありがとうございます。", note);
        label(0, 7, 12, 7, "下記のとおりご請求申し上げます。", note);
    }

    // The issuer: the program writes the inn profile's name, address, telephone and
    // registration number into the named cells; the texts here show only where none is set.
    void innArea() {
        Style name;
        name.size = 14;
        name.bold = true;
        issuer(5, "ISSUER_NAME", "旅館　〇〇〇〇", name);
        Style line;
        line.size = 9;
        issuer(6, "ISSUER_ADDRESS", "〒000-0000　〇〇県〇〇市〇〇町0-0", line);
        issuer(7, "ISSUER_TEL", "TEL 0000-00-0000　FAX 0000-00-0000", line);
        issuer(8, "ISSUER_NUMBER", "", line);
    }
    void issuer(int row, const char* definedName, const char* placeholder, const Style& style) {
        if (m_copy) {
            value(15, row, 26, row, style);
            return;
        }
        label(15, row, 26, row, placeholder, style);
        m_form.defineName(definedName, cellName(15, row));
    }

    void total() {
        Style caption;
        caption.size = 12;
        caption.bold = true;
        caption.align = LXW_ALIGN_CENTER;
        caption.fill = kLabelFill;
        caption.box(LXW_BORDER_MEDIUM);
        label(0, 9, 8, 9, "ご請求金額", caption);
        Style amount;
        amount.size = 16;
        amount.bold = true;
        amount.align = LXW_ALIGN_RIGHT;
        // A digit's width of space keeps "円" off the box's right edge.
        amount.numberFormat = "#,##0\"円\"_0";
        amount.box(LXW_BORDER_MEDIUM);
        value(9, 9, 17, 9, amount);
        Style note;
        note.size = 8;
        note.color = kNoteColor;
        label(18, 9, 26, 9, "（消費税等を含みます）", note);
    }

    void stay() {
        Style caption;
        caption.align = LXW_ALIGN_CENTER;
        caption.fill = kLabelFill;
        caption.box();
        Style date;
        date.align = LXW_ALIGN_CENTER;
        date.numberFormat = kDate;
        date.box();
        Style persons = date;
        persons.numberFormat = kPersons;
        label(0, 11, 3, 11, "ご到着日", caption);
        value(4, 11, 11, 11, date);
        label(12, 11, 15, 11, "ご出発日", caption);
        value(16, 11, 26, 11, date);
        label(0, 12, 2, 12, "大人", caption);
        value(3, 12, 5, 12, persons);
        label(6, 12, 8, 12, "子供", caption);
        value(9, 12, 11, 12, persons);
    }

    void lines() {
        Style head;
        head.bold = true;
        head.align = LXW_ALIGN_CENTER;
        head.fill = kLabelFill;
        head.box();
        head.top = LXW_BORDER_MEDIUM;
        label(0, 13, 14, 13, "ご利用内容", head);
        label(15, 13, 16, 13, "数量", head);
        label(17, 13, 20, 13, "単価", head);
        label(21, 13, 26, 13, "金額", head);
        for (int row = kFirstLine; row <= kLastLine; ++row) {
            Style text;
            text.left = text.right = LXW_BORDER_THIN;
            text.bottom = row == kLastLine ? LXW_BORDER_MEDIUM : LXW_BORDER_HAIR;
            text.shrink = true;
            Style figure = text;
            figure.align = LXW_ALIGN_RIGHT;
            figure.numberFormat = kCount;
            value(0, row, 14, row, text);
            value(15, row, 16, row, figure);
            value(17, row, 20, row, figure);
            value(21, row, 26, row, figure);
        }
    }

    void receiptDate() {
        Style note;
        label(0, 39, 20, 39, "上記の金額を正に領収いたしました。", note);
        label(0, 40, 1, 40, "領収日", note);
        Style date;
        date.numberFormat = kDate;
        date.bottom = LXW_BORDER_THIN;
        value(2, 40, 10, 40, date);
        // How it was paid (現金, クレジットカード, or a split with its amounts).
        label(0, 41, 3, 41, "お支払方法", note);
        Style method;
        method.shrink = true;
        value(4, 41, 20, 41, method);
        if (!m_copy)
            m_form.defineName("RECEIPT_PAYMENT", cellName(4, 41));
        Style stamp;
        stamp.size = 14;
        stamp.align = LXW_ALIGN_CENTER;
        stamp.color = 0xBBBBBB;
        stamp.box();
        label(22, 39, 26, 42, "印", stamp);
        Style small;
        small.size = 8;
        small.color = kNoteColor;
        label(0, 42, 20, 42, "※ご不明な点がございましたら、フロントまでお申し付けください。",
              small);
    }

    FormBuilder& m_form;
    int m_col;
    bool m_copy;
};

void setRows(FormBuilder& form) {
    const double heights[kLastRow + 1] = {
        0,  10, 32, 8,  26, 18, 16, 14, 14, 30, 8,  20, 20, 20, 18, 18, 18, 18, 18, 18, 18, 18,
        18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 20, 14, 14};
    // LibreOffice shows the columns wider than the spreadsheet's own measure; the rows are
    // made taller to match, so the form fills its page.
    for (int row = 1; row <= kLastRow; ++row)
        form.rowHeight(row - 1, heights[row] * 1.22);
}

void pageSetup(FormBuilder& form, bool landscape, int lastColumn) {
    lxw_worksheet* sheet = form.sheet();
    worksheet_set_paper(sheet, 9); // A4
    if (landscape)
        worksheet_set_landscape(sheet);
    worksheet_set_margins(sheet, 0.4, 0.4, 0.5, 0.4);
    worksheet_center_horizontally(sheet);
    worksheet_print_area(sheet, 0, 0, kLastRow - 1, lxw_col_t(lastColumn));
    worksheet_fit_to_pages(sheet, 1, 1);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
}

} // namespace

bool writeReceiptPortrait(const QString& path) {
    FormBuilder form(path, "領収書");
    if (!form.sheet())
        return false;
    form.columnWidth(0, kBlockColumns - 1, 3.0);
    setRows(form);
    ReceiptBlock(form, 0, false).draw();
    pageSetup(form, false, kBlockColumns - 1);
    return form.close();
}

bool writeReceiptSideBySide(const QString& path) {
    FormBuilder form(path, "領収書");
    if (!form.sheet())
        return false;
    // Two narrow columns between the halves, the cutting line between them.
    const int copyColumn = kBlockColumns + 2;
    form.columnWidth(0, kBlockColumns - 1, 3.0);
    form.columnWidth(kBlockColumns, kBlockColumns + 1, 2.0);
    form.columnWidth(copyColumn, copyColumn + kBlockColumns - 1, 3.0);
    setRows(form);
    ReceiptBlock(form, 0, false).draw();
    Style cut;
    cut.right = LXW_BORDER_DASHED;
    for (int row = 1; row <= kLastRow; ++row)
        form.text(cellName(kBlockColumns, row).c_str(), "", cut);
    ReceiptBlock(form, copyColumn, true).draw();
    pageSetup(form, true, copyColumn + kBlockColumns - 1);
    return form.close();
}

} // namespace kvx::templates
