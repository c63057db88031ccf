#include "spreadsheet/xml_part.h"

#include <sstream>

namespace kvx {

namespace {

// pugixml frees a removed element's subtree recursively, so a part nested deep enough would
// exhaust the stack when a cell is rewritten; no real part nests beyond a dozen levels.
constexpr int kDeepestElement = 256;

class DepthCheck : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node&) override { return depth() < kDeepestElement; }
};

} // namespace

bool loadXmlPart(pugi::xml_document& doc, const QByteArray& data) {
    const unsigned options =
        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    DepthCheck depth;
    if (doc.load_buffer(data.constData(), size_t(data.size()), options, pugi::encoding_utf8) &&
        doc.traverse(depth))
        return true;
    doc.reset();
    return false;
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
