// Export of a Grid as a new .xlsx workbook (libxlsxwriter): one sheet of the given name, the
// column headers in its first row, then the visible rows with the visible columns. Numbers,
// currency and check boxes are written as numbers, the rest as text.
#pragma once

#include <QString>

namespace kvx {

class Grid;

// False when the sheet name is not valid or the file cannot be written.
bool writeGridWorkbook(const Grid& grid, const QString& path, const QString& sheetName);

} // namespace kvx
