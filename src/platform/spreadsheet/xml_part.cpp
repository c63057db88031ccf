#include "spreadsheet/xml_part.h"

#include <sstream>

namespace kvx {

bool loadXmlPart(pugi::xml_document& doc, const QByteArray& data) {
    const unsigned options =
        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    return doc.load_buffer(data.constData(), size_t(data.size()), options, pugi::encoding_utf8);
}

QByteArray saveXmlPart(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

int xmlIndex(const pugi::xml_node& node, const char* name, int fallback) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        return fallback;
    bool ok = false;
    const int value = QString::fromUtf8(attr.value()).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

} // namespace kvx
