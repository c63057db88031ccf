#include "spreadsheet/new_workbook.h"

#include <QFile>
#include <xlsxwriter.h>

namespace kvx {

namespace {

const char* const kFontName = "ＭＳ Ｐゴシック";

QByteArray headerText(const QString& left, const QString& center, const QString& right) {
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("&L") + left;
    if (!center.isEmpty())
        text += QStringLiteral("&C") + center;
    if (!right.isEmpty())
        text += QStringLiteral("&R") + right;
    return text.toUtf8();
}

double serialOf(const QDateTime& value) {
    static const QDate dayZero(1899, 12, 30);
    return double(dayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// Cell formats by kind (0 text, 1 number, 2 date) and look (0 plain, 1 thin borders,
// 2 emphasised).
class Formats {
public:
    explicit Formats(lxw_workbook* book) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int look = 0; look < 3; ++look) {
                lxw_format* format = workbook_add_format(book);
                format_set_font_name(format, kFontName);
                format_set_font_size(format, 11);
                if (kind == 2)
                    format_set_num_format(format, "yyyy/mm/dd");
                if (look == 1)
                    format_set_border(format, LXW_BORDER_THIN);
                if (look == 2) {
                    format_set_border(format, LXW_BORDER_MEDIUM);
                    format_set_bold(format);
                }
                m_formats[kind][look] = format;
            }
        }
    }
    lxw_format* get(int kind, bool bordered, bool emphasised) const {
        return m_formats[kind][emphasised ? 2 : bordered ? 1 : 0];
    }

private:
    lxw_format* m_formats[3][3] = {};
};

void applyPageSetup(lxw_worksheet* sheet, const PageSetup& setup) {
    lxw_header_footer_options header = {};
    header.margin = setup.headerMargin;
    lxw_header_footer_options footer = {};
    footer.margin = setup.footerMargin;
    worksheet_set_header_opt(
        sheet, headerText(setup.headerLeft, setup.headerCenter, setup.headerRight).constData(),
        &header);
    worksheet_set_footer_opt(
        sheet, headerText(setup.footerLeft, setup.footerCenter, setup.footerRight).constData(),
        &footer);
    worksheet_set_margins(sheet, setup.leftMargin, setup.rightMargin, setup.topMargin,
                          setup.bottomMargin);
    if (setup.landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    worksheet_set_paper(sheet, uint8_t(setup.paperSize));
    if (setup.fitPagesWide > 0 || setup.fitPagesTall > 0)
        worksheet_fit_to_pages(sheet, uint16_t(setup.fitPagesWide), uint16_t(setup.fitPagesTall));
    if (setup.overThenDown)
        worksheet_print_across(sheet);
}

} // namespace

QString PrintedAtText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy年M月d日 HH:mm"));
}

PageSetup ListPageSetup(const QString& title, bool landscape) {
    PageSetup setup;
    setup.headerCenter = title;
    setup.headerRight = PrintedAtText(QDateTime::currentDateTime());
    setup.footerCenter = kPageOfPagesFooter;
    setup.leftMargin = setup.rightMargin = 0.4;
    setup.landscape = landscape;
    setup.fitPagesWide = 1;
    return setup;
}

NewWorkbook::NewWorkbook(QString sheetName) : m_sheetName(std::move(sheetName)) {}

NewWorkbook::Cell* NewWorkbook::cellAt(QStringView address) {
    const auto ref = CellRef::parse(address);
    return ref ? &m_cells[{ref->row, ref->column}] : nullptr;
}

bool NewWorkbook::setText(QStringView address, const QString& text) {
    Cell* cell = cellAt(address);
    if (cell)
        cell->value = text;
    return cell;
}

bool NewWorkbook::setNumber(QStringView address, double value) {
    Cell* cell = cellAt(address);
    if (cell)
        cell->value = value;
    return cell;
}

bool NewWorkbook::setDate(QStringView address, const QDateTime& value) {
    Cell* cell = cellAt(address);
    if (cell)
        cell->value = value;
    return cell;
}

bool NewWorkbook::setValue(QStringView address, const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        if (Cell* cell = cellAt(address)) {
            cell->value = std::monostate();
            return true;
        }
        return false;
    case Variant::Type::String:
        return setText(address, value.toString());
    case Variant::Type::Date:
        return setDate(address, value.toDate());
    default:
        return setNumber(address, value.toDouble());
    }
}

bool NewWorkbook::setThinBorders(QStringView range) {
    return markRange(range, &Cell::bordered);
}

bool NewWorkbook::setEmphasis(QStringView range) {
    return markRange(range, &Cell::emphasised);
}

bool NewWorkbook::markRange(QStringView range, bool Cell::*mark) {
    const auto area = CellRange::parse(range);
    if (!area)
        return false;
    for (int r = area->first.row; r <= area->last.row; ++r) {
        for (int c = area->first.column; c <= area->last.column; ++c)
            m_cells[{r, c}].*mark = true;
    }
    return true;
}

void NewWorkbook::setColumnWidth(int column, double width) {
    if (column >= 1)
        m_widths.insert(column, width);
}

bool NewWorkbook::save(const QString& path) {
    m_error.clear();
    const QByteArray sheetName = m_sheetName.toUtf8();
    QFile::remove(path);
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        m_error = QStringLiteral("ブックを作成できません。\n") + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    if (!sheet) {
        workbook_close(book);
        QFile::remove(path);
        m_error = QStringLiteral("シート名「") + m_sheetName + QStringLiteral("」は使えません。");
        return false;
    }
    const Formats formats(book);
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        worksheet_set_column(sheet, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(),
                             nullptr);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const auto row = lxw_row_t(it.key().first - 1);
        const auto col = lxw_col_t(it.key().second - 1);
        const Cell& cell = it.value();
        if (const auto* text = std::get_if<QString>(&cell.value))
            worksheet_write_string(sheet, row, col, text->toUtf8().constData(),
                                   formats.get(0, cell.bordered, cell.emphasised));
        else if (const auto* number = std::get_if<double>(&cell.value))
            worksheet_write_number(sheet, row, col, *number,
                                   formats.get(1, cell.bordered, cell.emphasised));
        else if (const auto* date = std::get_if<QDateTime>(&cell.value))
            worksheet_write_number(sheet, row, col, serialOf(*date),
                                   formats.get(2, cell.bordered, cell.emphasised));
        else
            worksheet_write_blank(sheet, row, col, formats.get(0, cell.bordered, cell.emphasised));
    }
    applyPageSetup(sheet, m_pageSetup);
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        m_error = QStringLiteral("ブックを保存できませんでした。\n") + path + u'\n' +
                  QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace kvx
