// A new workbook of one sheet, written with libxlsxwriter (the guest list, grid exports).
// Cells and settings are collected first and written by save(), so borders can be set on a
// range after its cells were filled. Every cell is written in the Japanese gothic font.
#pragma once

#include "spreadsheet/cell_ref.h"
#include "values/variant.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <variant>

namespace kvx {

// Page set-up of the sheet. Header and footer texts take the spreadsheet codes &D (date),
// &T (time), &P (page), &N (pages), &F (file name); "&&" prints one "&".
struct PageSetup {
    QString headerLeft, headerCenter, headerRight;
    QString footerLeft, footerCenter, footerRight;
    // Margins in inches.
    double leftMargin = 0.7, rightMargin = 0.7, topMargin = 0.75, bottomMargin = 0.75;
    double headerMargin = 0.3, footerMargin = 0.3;
    bool landscape = false;
    int paperSize = 9; // the spreadsheet's paper code: 9 = A4
    // Fit to pages: 0 leaves that direction free; both 0 prints at 100 %.
    int fitPagesWide = 0;
    int fitPagesTall = 0;
    bool overThenDown = false; // page order; down then over when false
};

// A header's date and time of printing, "2026年12月13日 16:08": the codes &D &T would print
// them as the renderer's locale writes them, in English.
QString PrintedAtText(const QDateTime& time);
// A footer's page count in Japanese words, "- 1 / 3 ページ -".
inline const QString kPageOfPagesFooter = QStringLiteral("- &P / &N ページ -");

// The page of a list printout: `title` centred in the header with the time of printing at its
// right, the page count in the footer, narrow side margins, one page wide.
PageSetup ListPageSetup(const QString& title, bool landscape);

class NewWorkbook {
public:
    explicit NewWorkbook(QString sheetName = QStringLiteral("Sheet1"));

    // Writers return false only for an address that is not a cell address.
    bool setText(QStringView address, const QString& text);
    bool setNumber(QStringView address, double value);
    bool setDate(QStringView address, const QDateTime& value);
    // Numbers, money and Booleans as numbers, dates as dates, texts as texts; Empty and
    // Null leave the cell empty.
    bool setValue(QStringView address, const Variant& value);
    // Thin continuous lines on all edges of every cell of the range ("A1:N20").
    bool setThinBorders(QStringView range);
    // Bold text inside medium lines on all edges of every cell of the range: what must not be
    // missed stands out on a black-and-white print too.
    bool setEmphasis(QStringView range);
    // Width of a column (1 = "A") in characters.
    void setColumnWidth(int column, double width);
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }

    // Writes the file. False with a Japanese errorString() when it could not be written.
    bool save(const QString& path);
    QString errorString() const { return m_error; }

private:
    struct Cell {
        std::variant<std::monostate, QString, double, QDateTime> value;
        bool bordered = false;
        bool emphasised = false;
    };
    Cell* cellAt(QStringView address);
    bool markRange(QStringView range, bool Cell::*mark);

    QString m_sheetName;
    QMap<QPair<int, int>, Cell> m_cells; // (row, column), 1-based
    QMap<int, double> m_widths;
    PageSetup m_pageSetup;
    QString m_error;
};

} // namespace kvx
