/*
 * Edits one XML part inside an already written workbook package. patchPart reads the part through
 * ZipPackage, parses it, applies an edit and stores the result back in place. The three edits
 * touch the styles part, the first worksheet's page setup and the first drawing, so they can only
 * run after the workbook has been written. Each returns false when its part is missing or fails to
 * parse, lacks the node the edit needs, or cannot be written back.
 */
#include "package_patch.h"

#include "spreadsheet/xml_part.h"
#include "spreadsheet/zip_package.h"

#include <QMap>

namespace kvx::templates {

namespace {

template <typename Edit> bool patchPart(const QString& path, const QString& part, Edit edit) {
    const auto data = ZipPackage::read(path, part);
    pugi::xml_document doc;
    // When any step fails, including an edit that returns false, nothing is written and the file
    // stays as it was.
    if (!data || !loadXmlPart(doc, *data) || !edit(doc))
        return false;
    return ZipPackage::replace(path, {{part, saveXmlPart(doc)}});
}

// Creates the child and its val attribute when they are missing, so the value is set either way.
void setValue(pugi::xml_node font, const char* child, const char* value) {
    pugi::xml_node node = font.child(child);
    if (!node)
        node = font.append_child(child);
    if (!node.attribute("val"))
        node.append_attribute("val");
    node.attribute("val") = value;
}

} // namespace

bool setStandardFont(const QString& path) {
    return patchPart(path, QStringLiteral("xl/styles.xml"), [](pugi::xml_document& doc) {
        // Only the first font element is changed.
        pugi::xml_node font = doc.child("styleSheet").child("fonts").child("font");
        if (!font)
            return false;
        font.remove_child("scheme");
        setValue(font, "sz", "11");
        setValue(font, "name", "ＭＳ Ｐゴシック");
        setValue(font, "family", "3");
        setValue(font, "charset", "128");
        return true;
    });
}

bool setPaperSizeMm(const QString& path, int widthMm, int heightMm) {
    return patchPart(
        path, QStringLiteral("xl/worksheets/sheet1.xml"), [&](pugi::xml_document& doc) {
            pugi::xml_node setup = doc.child("worksheet").child("pageSetup");
            if (!setup)
                return false;
            // Each size is written with its unit, so 100 and 148 give "100mm" and "148mm".
            setup.append_attribute("paperWidth") = (std::to_string(widthMm) + "mm").c_str();
            setup.append_attribute("paperHeight") = (std::to_string(heightMm) + "mm").c_str();
            return true;
        });
}

bool anchorPicturesByCorner(const QString& path) {
    return patchPart(path, QStringLiteral("xl/drawings/drawing1.xml"), [](pugi::xml_document& doc) {
        // Each picture's two-cell anchor becomes a one-cell anchor. The to corner is removed, and
        // an ext node placed right after from takes the cx and cy of the picture's own size.
        for (pugi::xml_node anchor : doc.child("xdr:wsDr").children("xdr:twoCellAnchor")) {
            const pugi::xml_node size =
                anchor.child("xdr:pic").child("xdr:spPr").child("a:xfrm").child("a:ext");
            // One anchor without a size fails the whole patch, and the anchors already changed are
            // then never saved.
            if (!size)
                return false;
            anchor.set_name("xdr:oneCellAnchor");
            anchor.remove_attribute("editAs");
            anchor.remove_child("xdr:to");
            pugi::xml_node ext = anchor.insert_child_after("xdr:ext", anchor.child("xdr:from"));
            ext.append_copy(size.attribute("cx"));
            ext.append_copy(size.attribute("cy"));
        }
        return true;
    });
}

} // namespace kvx::templates
