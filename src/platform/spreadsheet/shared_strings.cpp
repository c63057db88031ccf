#include "spreadsheet/shared_strings.h"

#include "spreadsheet/xml_part.h"

namespace kvx {

namespace {

QString plainText(const pugi::xml_node& si) {
    QString text;
    for (const pugi::xml_node& child : si.children()) {
        if (qstrcmp(child.name(), "t") == 0)
            text += xmlText(child.text().get());
        else if (qstrcmp(child.name(), "r") == 0)
            text += xmlText(child.child("t").text().get());
    }
    return text;
}

} // namespace

bool SharedStrings::load(const QByteArray& xml) {
    if (!loadXmlPart(m_doc, xml) || !m_doc.child("sst"))
        return false;
    for (const pugi::xml_node& si : m_doc.child("sst").children("si")) {
        const QString text = plainText(si);
        if (!m_index.contains(text))
            m_index.insert(text, int(m_texts.size()));
        m_texts.append(text);
    }
    return true;
}

QString SharedStrings::text(int index) const {
    return index >= 0 && index < m_texts.size() ? m_texts.at(index) : QString();
}

int SharedStrings::indexOf(const QString& text) {
    pugi::xml_node sst = m_doc.child("sst");
    m_modified = true;
    sst.attribute("count").set_value(sst.attribute("count").as_uint() + 1);
    if (const auto it = m_index.constFind(text); it != m_index.cend())
        return it.value();
    pugi::xml_node t = sst.append_child("si").append_child("t");
    if (text != text.trimmed() || text.contains(u'\n'))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(text.toUtf8().constData());
    const int index = int(m_texts.size());
    m_texts.append(text);
    m_index.insert(text, index);
    if (!sst.attribute("uniqueCount"))
        sst.append_attribute("uniqueCount");
    sst.attribute("uniqueCount").set_value(unsigned(m_texts.size()));
    return index;
}

QByteArray SharedStrings::save() const {
    return saveXmlPart(m_doc);
}

} // namespace kvx
