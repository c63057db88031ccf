#include "reports/report_chunks.h"

#include "spreadsheet/cell_ref.h"

#include <algorithm>

namespace kvx {

namespace {

// More lines than any page of a report holds.
constexpr int kProbeRows = 400;

} // namespace

ReportChunks::ReportChunks(const ReportSheet& sheet) : m_sheet(sheet) {
    int last = 0;
    m_rows.reserve(size_t(sheet.cells.size()));
    for (const CellWrite& cell : sheet.cells) {
        const auto ref = CellRef::parse(cell.address);
        m_rows.push_back(ref ? ref->row : 0);
        last = std::max(last, m_rows.back());
    }
    if (sheet.bodyRow > 0 && last >= sheet.bodyRow)
        m_bodyRows = last - sheet.bodyRow + 1;
}

ReportSheet ReportChunks::probe() const {
    return chunk(0, std::min(m_bodyRows, kProbeRows));
}

int ReportChunks::rowsPerPage(const QList<int>& pageStarts) const {
    const int body = m_sheet.bodyRow - 1; // from 0, as LibreOffice counts
    const auto second = std::upper_bound(pageStarts.begin(), pageStarts.end(), body);
    if (m_sheet.bodyRow < 1 || second == pageStarts.end())
        return 0;
    const int rows = *second - body;
    const auto third = std::next(second);
    return third == pageStarts.end() || *third - *second == rows ? rows : 0;
}

QList<ReportSheet> ReportChunks::split(int rows) const {
    QList<ReportSheet> chunks;
    for (int first = 0; rows > 0 && first < m_bodyRows; first += rows)
        chunks.append(chunk(first, std::min(rows, m_bodyRows - first)));
    return chunks;
}

ReportSheet ReportChunks::chunk(int first, int rows) const {
    const int bodyRow = m_sheet.bodyRow;
    const int start = bodyRow + first;
    const int end = start + rows - 1;
    ReportSheet part;
    part.bodyRow = bodyRow;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = m_rows[i];
        if (row < bodyRow) {
            part.cells.append(m_sheet.cells[qsizetype(i)]);
        } else if (row >= start && row <= end) {
            const CellRef moved{row - first,
                                CellRef::parse(m_sheet.cells[qsizetype(i)].address)->column};
            part.cells.append({moved.toString(), m_sheet.cells[qsizetype(i)].value});
        }
    }
    if (const auto frame = CellRange::parse(m_sheet.framedRange)) {
        const int top = frame->first.row < bodyRow ? frame->first.row
                                                   : std::max(frame->first.row, start) - first;
        const int bottom = std::min(frame->last.row, end) - first;
        if (bottom >= top)
            part.framedRange = CellRef{top, frame->first.column}.toString() + u':' +
                               CellRef{bottom, frame->last.column}.toString();
    }
    return part;
}

} // namespace kvx
