// A long report sheet cut into chunks of whole pages, each rendered on its own: every chunk
// has the rows above the report's lines (title, period, headings), its share of the lines
// moved up to where the lines begin, and the frame over just those lines. Cut at page ends,
// the chunks' pages are the whole report's pages, one for one.
#pragma once

#include "reports/report_printing.h"

#include <QList>
#include <vector>

namespace kvx {

class ReportChunks {
public:
    explicit ReportChunks(const ReportSheet& sheet);

    // The rows from the sheet's bodyRow to its last row written; 0 for a sheet without one.
    int bodyRows() const { return m_bodyRows; }
    // The sheet with only its first lines, enough to show how many lines a page holds.
    ReportSheet probe() const;
    // The lines a page holds, from the rows (from 0) that begin the probe's pages as
    // LibreOffice laid them out; 0 when they do not tell (one page, or pages unlike).
    int rowsPerPage(const QList<int>& pageStarts) const;
    // Chunks of `rows` lines each (the last one fewer).
    QList<ReportSheet> split(int rows) const;

private:
    ReportSheet chunk(int first, int rows) const;

    ReportSheet m_sheet;
    std::vector<int> m_rows; // of each cell, in the order of m_sheet.cells
    int m_bodyRows = 0;
};

} // namespace kvx
