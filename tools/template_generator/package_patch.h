// Touches up a written template where libxlsxwriter has no setting for it.
#pragma once

#include <QString>

namespace kvx::templates {

// Makes "ＭＳ Ｐゴシック" 11 pt the workbook's standard font, so that column widths (counted
// in digits of that font) come out the same in Excel and in LibreOffice.
bool setStandardFont(const QString& path);
// Gives the page an explicit paper size, for papers without a common paper code.
bool setPaperSizeMm(const QString& path, int widthMm, int heightMm);

// Anchors the sheet's pictures by their top-left corner and their own size, so that a
// picture keeps its size whatever the column widths come out as.
bool anchorPicturesByCorner(const QString& path);

} // namespace kvx::templates
