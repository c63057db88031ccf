// The shared-strings part of a workbook: texts referred to by index from the sheets.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace kvx {

class SharedStrings {
public:
    bool load(const QByteArray& xml);
    // The plain text of entry `index` (phonetic readings left out); empty when out of range.
    QString text(int index) const;
    // Index of `text`, added at the end when not yet there.
    int indexOf(const QString& text);
    bool isModified() const { return m_modified; }
    QByteArray save() const;

private:
    pugi::xml_document m_doc;
    QStringList m_texts;
    QHash<QString, int> m_index;
    bool m_modified = false;
};

} // namespace kvx
