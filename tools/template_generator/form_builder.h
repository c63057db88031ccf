// A thin layer over libxlsxwriter for drawing printed forms: cell styles by value (one
// workbook format per distinct style), merged areas, column widths and row heights in
// millimetres or characters.
#pragma once

#include <QString>
#include <map>
#include <string>
#include <xlsxwriter.h>

namespace kvx::templates {

inline const char* const kGothic = "ＭＳ Ｐゴシック";
inline const char* const kFixedGothic = "ＭＳ ゴシック";

struct Style {
    double size = 10;
    bool bold = false;
    uint8_t align = LXW_ALIGN_LEFT;
    uint8_t valign = LXW_ALIGN_VERTICAL_CENTER;
    uint8_t top = 0, bottom = 0, left = 0, right = 0; // LXW_BORDER_*
    const char* numberFormat = nullptr;
    uint32_t fill = 0;    // RGB; 0 = none
    uint32_t color = 0;   // font colour; 0 = automatic
    int16_t rotation = 0; // 270 = vertical (stacked) text
    bool wrap = false;
    bool shrink = false;
    const char* font = kGothic;

    Style& box(uint8_t border = LXW_BORDER_THIN) {
        top = bottom = left = right = border;
        return *this;
    }
};

class FormBuilder {
public:
    // Creates the workbook at `path` with one sheet named `sheetName`.
    FormBuilder(const QString& path, const char* sheetName);
    ~FormBuilder();

    lxw_worksheet* sheet() const { return m_sheet; }
    lxw_format* format(const Style& style);

    void columnWidth(int first, int last, double characters, const Style* style = nullptr);
    void rowHeight(int row, double points);
    // Text (or an empty styled area) over an area given like "A4:L4" or "N2".
    void text(const char* area, const char* text, const Style& style);
    void number(const char* cell, double value, const Style& style);
    // A formula in the first cell of an area whose cells all get `style`.
    void formula(const char* area, const std::string& formula, const Style& style);

    // A workbook-wide name for one cell of the sheet ("ISSUER_NAME" → P5), so the program
    // finds the cell wherever an inn moves it in its own copy of the template.
    void defineName(const char* name, const std::string& cell);

    // Writes the file with the gothic font as its standard font. False with a message on
    // standard error when it could not be written.
    bool close();

private:
    QString m_path;
    std::string m_sheetName;
    lxw_workbook* m_book;
    lxw_worksheet* m_sheet;
    std::map<std::string, lxw_format*> m_formats;
    bool m_closed = false;
};

// "A4" for column 0, row 4 (rows counted from 1 as the sheet shows them).
std::string cellName(int column, int row);
// "A4:L4"
std::string areaName(int firstColumn, int firstRow, int lastColumn, int lastRow);

// Points for a length in millimetres.
inline double pointsFromMm(double mm) {
    return mm / 25.4 * 72.0;
}
// Column width in characters for a length in millimetres. LibreOffice lays a column of n
// characters of the standard font (the gothic at 11 pt) out as 2.475 n + 1.68 mm, and a
// column narrower than one character in proportion.
inline double charactersFromMm(double mm) {
    constexpr double oneCharacter = 2.475 + 1.68;
    return mm >= oneCharacter ? (mm - 1.68) / 2.475 : mm / oneCharacter;
}

} // namespace kvx::templates
