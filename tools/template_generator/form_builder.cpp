/*
 * Wraps one libxlsxwriter workbook holding a single sheet. The constructor creates both, the
 * drawing methods place styled text, numbers and formulas, and close writes the file and then
 * patches its standard font. Styles are plain values; format turns each distinct one into a
 * workbook format once and returns that same format for equal styles. All drawing must happen
 * before close, since closing frees the workbook. The destructor closes the workbook only when
 * close never ran, which writes the file without the font patch.
 */
#include "form_builder.h"

#include "package_patch.h"

#include <QFile>
#include <cstdio>
#include <cstring>

namespace kvx::templates {

// When the workbook cannot be created, both pointers stay null, and callers see this through
// sheet().
FormBuilder::FormBuilder(const QString& path, const char* sheetName)
    : m_path(path), m_sheetName(sheetName),
      m_book(workbook_new(QFile::encodeName(path).constData())),
      m_sheet(m_book ? workbook_add_worksheet(m_book, sheetName) : nullptr) {}

FormBuilder::~FormBuilder() {
    if (!m_closed && m_book)
        workbook_close(m_book);
}

void FormBuilder::defineName(const char* name, const std::string& cell) {
    // Builds an absolute reference. With sheet 領収書 and cell "P5", the digits start at index 1,
    // giving ='領収書'!$P$5.
    std::string absolute = "='" + m_sheetName + "'!$";
    const size_t digits = cell.find_first_of("0123456789");
    absolute += cell.substr(0, digits) + "$" + cell.substr(digits);
    workbook_define_name(m_book, name, absolute.c_str());
}

lxw_format* FormBuilder::format(const Style& s) {
    char key[256];
    // The key lists every Style field, so two styles share one format exactly when all their
    // fields match. The font is compared by its text.
    std::snprintf(key, sizeof key, "%g|%d|%d|%d|%d%d%d%d|%s|%x|%x|%d|%d|%d|%s", s.size, s.bold,
                  s.align, s.valign, s.top, s.bottom, s.left, s.right,
                  s.numberFormat ? s.numberFormat : "", s.fill, s.color, s.rotation, s.wrap,
                  s.shrink, s.font);
    if (const auto it = m_formats.find(key); it != m_formats.end())
        return it->second;
    lxw_format* f = workbook_add_format(m_book);
    format_set_font_name(f, s.font);
    format_set_font_size(f, s.size);
    if (s.bold)
        format_set_bold(f);
    // format_set_align accepts horizontal and vertical alignments alike, so it is called once for
    // each.
    format_set_align(f, s.align);
    format_set_align(f, s.valign);
    format_set_top(f, s.top);
    format_set_bottom(f, s.bottom);
    format_set_left(f, s.left);
    format_set_right(f, s.right);
    if (s.numberFormat)
        format_set_num_format(f, s.numberFormat);
    // A fill of 0 means none, so only a set colour adds the solid pattern behind it.
    if (s.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, s.fill);
    }
    if (s.color)
        format_set_font_color(f, s.color);
    if (s.rotation)
        format_set_rotation(f, s.rotation);
    if (s.wrap)
        format_set_text_wrap(f);
    if (s.shrink)
        format_set_shrink(f);
    m_formats.emplace(key, f);
    return f;
}

void FormBuilder::columnWidth(int first, int last, double characters, const Style* style) {
    worksheet_set_column(m_sheet, lxw_col_t(first), lxw_col_t(last), characters,
                         style ? format(*style) : nullptr);
}

void FormBuilder::rowHeight(int row, double points) {
    worksheet_set_row(m_sheet, lxw_row_t(row), points, nullptr);
}

void FormBuilder::text(const char* area, const char* text, const Style& style) {
    const lxw_row_t r1 = lxw_name_to_row(area);
    const lxw_col_t c1 = lxw_name_to_col(area);
    // An area without a colon is a single cell. For "A1:E1", the merge spans row 0, columns 0 to
    // 4.
    const bool single = std::strchr(area, ':') == nullptr;
    const lxw_row_t r2 = single ? r1 : lxw_name_to_row_2(area);
    const lxw_col_t c2 = single ? c1 : lxw_name_to_col_2(area);
    if (single)
        worksheet_write_string(m_sheet, r1, c1, text, format(style));
    else
        worksheet_merge_range(m_sheet, r1, c1, r2, c2, text, format(style));
}

void FormBuilder::number(const char* cell, double value, const Style& style) {
    worksheet_write_number(m_sheet, lxw_name_to_row(cell), lxw_name_to_col(cell), value,
                           format(style));
}

void FormBuilder::formula(const char* area, const std::string& formula, const Style& style) {
    // The empty text styles the whole area first (and merges it when it is a range). The formula
    // written afterwards takes the area's first cell, with an empty cached result.
    text(area, "", style);
    worksheet_write_formula_str(m_sheet, lxw_name_to_row(area), lxw_name_to_col(area),
                                formula.c_str(), format(style), "");
}

std::string cellName(int column, int row) {
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, lxw_row_t(row - 1), lxw_col_t(column));
    return name;
}

std::string areaName(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    return cellName(firstColumn, firstRow) + ':' + cellName(lastColumn, lastRow);
}

bool FormBuilder::close() {
    if (!m_book || !m_sheet)
        return false;
    // Set before closing because the workbook is gone afterwards, whatever the outcome, so the
    // destructor must not close it again.
    m_closed = true;
    const lxw_error error = workbook_close(m_book);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "template_generator: %s\n", lxw_strerror(error));
        return false;
    }
    // A failed font patch also makes close return false, but nothing is printed here.
    return setStandardFont(m_path);
}

} // namespace kvx::templates
