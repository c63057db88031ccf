/*
 * Writes a Grid to a new .xlsx file through libxlsxwriter: a header row, then each visible row,
 * with the visible columns packed into consecutive sheet columns so that hidden columns leave no
 * gap. Formats creates the bordered cell formats once per workbook, and forNumber picks one of
 * them per cell type. Numeric and check-box cells go through gridnum::parse and are written as
 * numbers when they parse, otherwise as text. Nothing reaches the disk until workbook_close, whose
 * result is returned; on any earlier failure the workbook is freed unwritten.
 */
#include "grid/grid_workbook.h"

#include "grid/grid.h"
#include "grid/number_text.h"

#include <QList>
#include <xlsxwriter.h>

namespace kvx {

namespace {

constexpr uint8_t kPaperA4 = 9;

// The few cell formats of an exported grid, all with thin borders.
struct Formats {
    explicit Formats(lxw_workbook* book) {
        header = bordered(book);
        format_set_bold(header);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_bg_color(header, 0xDDDDDD);
        text = bordered(book);
        number = bordered(book);
        grouped = bordered(book);
        format_set_num_format(grouped, "#,##0");
        groupedDecimals = bordered(book);
        format_set_num_format(groupedDecimals, "#,##0.00");
        centred = bordered(book);
        format_set_align(centred, LXW_ALIGN_CENTER);
    }
    static lxw_format* bordered(lxw_workbook* book) {
        lxw_format* format = workbook_add_format(book);
        format_set_border(format, LXW_BORDER_THIN);
        return format;
    }
    // Check boxes are centred. Currency cells, or cells with a thousands separator, get "#,##0.00"
    // for any decimals above zero, so three or four places show as two; with zero decimals they
    // get "#,##0". Everything else gets plain bordered.
    lxw_format* forNumber(const CellType& type) const {
        if (type.kind == CellKind::CheckBox)
            return centred;
        if (type.kind == CellKind::Currency || type.thousandsSeparator)
            return type.decimals > 0 ? groupedDecimals : grouped;
        return number;
    }

    lxw_format* header;
    lxw_format* text;
    lxw_format* number;
    lxw_format* grouped;
    lxw_format* groupedDecimals;
    lxw_format* centred;
};

// Check boxes go down the numeric path, so a check-box text that parses as a number is written as
// a number; any other text falls back to a string.
bool writesAsNumber(const CellType& type) {
    return type.isNumeric() || type.kind == CellKind::CheckBox;
}

} // namespace

bool writeGridWorkbook(const Grid& grid, const QString& path, const QString& sheetName) {
    // An empty sheet name is refused before any file is created.
    if (sheetName.isEmpty())
        return false;
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        return false;
    const QByteArray name = sheetName.toUtf8();
    if (workbook_validate_sheet_name(book, name.constData()) != LXW_NO_ERROR) {
        lxw_workbook_free(book); // nothing is written
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    if (!sheet) {
        lxw_workbook_free(book);
        return false;
    }
    worksheet_set_paper(sheet, kPaperA4);
    // One page wide and any number of pages tall; the next call repeats sheet row 0, the headers,
    // at the top of each printed page.
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, 0);
    const Formats formats(book);

    // cols holds the 1-based grid columns that are shown; the index i into it is the 0-based sheet
    // column.
    QList<int> cols;
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        if (!grid.isColumnHiddenAt(c))
            cols.append(c);
    }
    for (int i = 0; i < cols.size(); ++i) {
        const auto col = lxw_col_t(i);
        // Width in characters, from the width on screen.
        worksheet_set_column(sheet, col, col, std::max(4.0, grid.columnWidthAt(cols[i]) / 7.0),
                             nullptr);
        worksheet_write_string(sheet, 0, col, grid.columnHeader(cols[i]).toUtf8().constData(),
                               formats.header);
    }
    // Row 0 holds the headers; sheetRow advances only for rows that are written, so hidden rows
    // leave no gap.
    lxw_row_t sheetRow = 1;
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        if (grid.isRowHiddenAt(r))
            continue;
        for (int i = 0; i < cols.size(); ++i) {
            const CellType type = grid.cellType(cols[i], r);
            const QString value = grid.GetText(cols[i], r);
            const std::optional<Currency> number =
                writesAsNumber(type) ? gridnum::parse(value, type.decimals) : std::nullopt;
            if (number) // a workbook's numbers are doubles
                worksheet_write_number(sheet, sheetRow, lxw_col_t(i), number->toDouble(),
                                       formats.forNumber(type));
            else
                worksheet_write_string(sheet, sheetRow, lxw_col_t(i), value.toUtf8().constData(),
                                       formats.text);
        }
        ++sheetRow;
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace kvx
