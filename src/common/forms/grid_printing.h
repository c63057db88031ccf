// Printing a grid through the spreadsheet component: the grid is exported to a temporary
// workbook, which is rendered and printed once on the default printer, then deleted.
#pragma once

#include <QString>

namespace kvx {

class Grid;

// False, after telling the user, when the export or the printout failed. The PDF of the
// printout stays in the application folder's output folder.
bool PrintGridViaSpreadsheet(Grid& grid, const QString& sheetName);

} // namespace kvx
