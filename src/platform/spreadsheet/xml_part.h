// Loading and saving one XML part of a package with pugixml, keeping its declaration and
// text made only of blanks.
#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace kvx {

// False for text that is not well-formed XML or nests deeper than any workbook part does.
bool loadXmlPart(pugi::xml_document& doc, const QByteArray& data);
QByteArray saveXmlPart(const pugi::xml_document& doc);

inline QString xmlText(const char* text) {
    return QString::fromUtf8(text);
}

// Reads an unsigned attribute; `fallback` when it is missing or not a number.
int xmlIndex(const pugi::xml_node& node, const char* name, int fallback = 0);

} // namespace kvx
