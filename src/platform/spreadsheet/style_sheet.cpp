#include "spreadsheet/style_sheet.h"

#include "spreadsheet/xml_part.h"

#include <limits>

namespace kvx {

namespace {

// Ids of the built-in number formats that show dates or times (including the CJK ones).
bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A format code shows a date when it has date or time letters outside quotes, brackets
// and escapes ("yyyy/mm/dd", "h:mm"; not "#,##0"円"" nor "[Red]0").
bool codeShowsDate(const QString& code) {
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (QStringLiteral("yYmMdDhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

void setEdge(pugi::xml_node border, const char* name, const pugi::xml_node& before) {
    pugi::xml_node edge =
        before ? border.insert_child_before(name, before) : border.append_child(name);
    edge.append_attribute("style") = "thin";
    edge.append_child("color").append_attribute("auto") = "1";
}

void setCount(pugi::xml_node list) {
    const auto count = std::distance(list.children().begin(), list.children().end());
    if (!list.attribute("count"))
        list.append_attribute("count");
    list.attribute("count").set_value(qint64(count));
}

} // namespace

bool StyleSheet::load(const QByteArray& xml) {
    return loadXmlPart(m_doc, xml) && m_doc.child("styleSheet");
}

QByteArray StyleSheet::save() const {
    return saveXmlPart(m_doc);
}

pugi::xml_node StyleSheet::cellFormat(int xf) const {
    int i = 0;
    for (const pugi::xml_node& node : m_doc.child("styleSheet").child("cellXfs").children("xf")) {
        if (i++ == xf)
            return node;
    }
    return {};
}

int StyleSheet::appendCellFormat(const pugi::xml_node& xf) {
    pugi::xml_node sheet = m_doc.child("styleSheet");
    pugi::xml_node list = sheet.child("cellXfs");
    if (!list)
        list = sheet.append_child("cellXfs");
    list.append_copy(xf);
    setCount(list);
    m_modified = true;
    return int(list.attribute("count").as_int()) - 1;
}

int StyleSheet::appendBorder(const pugi::xml_node& original) {
    pugi::xml_node sheet = m_doc.child("styleSheet");
    pugi::xml_node list = sheet.child("borders");
    if (!list)
        list = sheet.insert_child_before("borders", sheet.child("cellStyleXfs"));
    pugi::xml_node border = list.append_child("border");
    for (const pugi::xml_attribute& attr : original.attributes())
        border.append_copy(attr);
    // Edges must come in this order: left, right, top, bottom, then the others.
    for (const pugi::xml_node& child : original.children()) {
        const QByteArray name = child.name();
        if (name != "left" && name != "right" && name != "start" && name != "end" &&
            name != "top" && name != "bottom")
            border.append_copy(child);
    }
    const pugi::xml_node rest = border.first_child();
    for (const char* edge : {"left", "right", "top", "bottom"})
        setEdge(border, edge, rest);
    setCount(list);
    return int(list.attribute("count").as_int()) - 1;
}

int StyleSheet::withThinBorders(int xf) {
    if (const auto it = m_bordered.constFind(xf); it != m_bordered.cend())
        return it.value();
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(cellFormat(xf));
    if (!copy)
        copy = scratch.append_child("xf");
    int borderIndex = 0;
    pugi::xml_node original;
    for (const pugi::xml_node& node :
         m_doc.child("styleSheet").child("borders").children("border")) {
        if (borderIndex++ == xmlIndex(copy, "borderId")) {
            original = node;
            break;
        }
    }
    const int border = appendBorder(original);
    for (const char* name : {"numFmtId", "fontId", "fillId", "borderId"}) {
        if (!copy.attribute(name))
            copy.append_attribute(name) = "0";
    }
    copy.attribute("borderId").set_value(border);
    if (!copy.attribute("applyBorder"))
        copy.append_attribute("applyBorder");
    copy.attribute("applyBorder") = "1";
    const int result = appendCellFormat(copy);
    m_bordered.insert(xf, result);
    m_bordered.insert(result, result);
    return result;
}

int StyleSheet::dateNumberFormatId() {
    if (m_dateFormatId >= 0)
        return m_dateFormatId;
    pugi::xml_node sheet = m_doc.child("styleSheet");
    pugi::xml_node list = sheet.child("numFmts");
    if (!list)
        list = sheet.prepend_child("numFmts");
    int id = 164; // custom formats start here
    for (const pugi::xml_node& fmt : list.children("numFmt")) {
        // A damaged id as large as int can hold must not overflow.
        id = std::max(id,
                      std::min(xmlIndex(fmt, "numFmtId"), std::numeric_limits<int>::max() - 1) + 1);
    }
    pugi::xml_node fmt = list.append_child("numFmt");
    fmt.append_attribute("numFmtId") = id;
    fmt.append_attribute("formatCode") = "yyyy/mm/dd";
    setCount(list);
    m_dateFormatId = id;
    return id;
}

int StyleSheet::withDateFormat(int xf) {
    if (isDateFormat(xf))
        return xf;
    if (const auto it = m_dated.constFind(xf); it != m_dated.cend())
        return it.value();
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(cellFormat(xf));
    if (!copy)
        copy = scratch.append_child("xf");
    const int id = dateNumberFormatId();
    if (!copy.attribute("numFmtId"))
        copy.append_attribute("numFmtId");
    copy.attribute("numFmtId").set_value(id);
    if (!copy.attribute("applyNumberFormat"))
        copy.append_attribute("applyNumberFormat");
    copy.attribute("applyNumberFormat") = "1";
    const int result = appendCellFormat(copy);
    m_dated.insert(xf, result);
    return result;
}

QString StyleSheet::numberFormat(int xf) const {
    const int id = xmlIndex(cellFormat(xf), "numFmtId");
    for (const pugi::xml_node& fmt :
         m_doc.child("styleSheet").child("numFmts").children("numFmt")) {
        if (xmlIndex(fmt, "numFmtId", -1) == id)
            return xmlText(fmt.attribute("formatCode").value());
    }
    return isBuiltInDateFormat(id) ? QStringLiteral("yyyy/m/d") : QString();
}

bool StyleSheet::isDateFormat(int xf) const {
    const int id = xmlIndex(cellFormat(xf), "numFmtId");
    return isBuiltInDateFormat(id) || codeShowsDate(numberFormat(xf));
}

CellBorders StyleSheet::borders(int xf) const {
    const int wanted = xmlIndex(cellFormat(xf), "borderId");
    int i = 0;
    for (const pugi::xml_node& node :
         m_doc.child("styleSheet").child("borders").children("border")) {
        if (i++ != wanted)
            continue;
        auto edge = [&](const char* a, const char* b) {
            pugi::xml_node e = node.child(a) ? node.child(a) : node.child(b);
            return xmlText(e.attribute("style").value());
        };
        return {edge("left", "start"), edge("right", "end"), edge("top", "top"),
                edge("bottom", "bottom")};
    }
    return {};
}

} // namespace kvx
