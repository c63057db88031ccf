// The styles part of a workbook. Cells refer to cell formats (xf) by index; a changed look
// is a new cell format appended at the end, so formats other cells use stay as they were.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <pugixml.hpp>

namespace kvx {

// The line style names of the four edges ("thin", "medium", ...; empty for none).
struct CellBorders {
    QString left, right, top, bottom;
    bool operator==(const CellBorders&) const = default;
};

class StyleSheet {
public:
    bool load(const QByteArray& xml);
    bool isModified() const { return m_modified; }
    QByteArray save() const;

    // A cell format like `xf` with thin continuous lines on all four edges.
    int withThinBorders(int xf);
    // `xf` itself when its number format shows a date, else a copy showing "yyyy/mm/dd".
    int withDateFormat(int xf);

    bool isDateFormat(int xf) const;
    CellBorders borders(int xf) const;
    QString numberFormat(int xf) const;

private:
    pugi::xml_node cellFormat(int xf) const;
    int appendCellFormat(const pugi::xml_node& xf);
    int appendBorder(const pugi::xml_node& original);
    int dateNumberFormatId();

    pugi::xml_document m_doc;
    QHash<int, int> m_bordered;
    QHash<int, int> m_dated;
    int m_dateFormatId = -1;
    bool m_modified = false;
};

} // namespace kvx
