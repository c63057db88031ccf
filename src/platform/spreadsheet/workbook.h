// A workbook opened from a template: the template is copied into a work file in a private
// temporary folder and never changed. Cells are written at the XML level, so every format,
// picture and page setting of the template stays. save() writes the changes into the work
// file; closing (or destroying) the workbook discards the work file.
//
// Failures return false or null and leave a Japanese errorString() fit for the user.
#pragma once

#include "spreadsheet/worksheet.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace kvx {

class SharedStrings;
class StyleSheet;

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Copies `templatePath` into a new work file and reads it.
    bool open(const QString& templatePath);
    void close();
    bool isOpen() const { return !m_workPath.isEmpty(); }

    // The sheet shown when the workbook opens; null when it is not a worksheet.
    Worksheet* activeSheet();
    // By name, letter case ignored; null when there is none.
    Worksheet* sheet(const QString& name);
    QStringList sheetNames() const;

    // Makes `sheet` the active one and hides the others, so that printing the workbook
    // prints that sheet alone (as printing the active sheet does).
    void printOnly(const Worksheet& sheet);

    bool save();
    // The work file (its name is the template's file name).
    QString path() const { return m_workPath; }
    QString errorString() const { return m_error; }

private:
    struct SheetEntry {
        QString name;
        QString part;
        std::unique_ptr<Worksheet> loaded;
    };
    Worksheet* load(SheetEntry& entry);
    bool fail(const QString& message);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_workPath;
    QString m_error;
    std::vector<SheetEntry> m_sheets;
    std::unique_ptr<SharedStrings> m_sharedStrings;
    QString m_sharedStringsPart;
    std::unique_ptr<StyleSheet> m_styles;
    QString m_stylesPart;
    pugi::xml_document m_workbookXml;
    QString m_workbookPart;
    bool m_workbookModified = false;
};

} // namespace kvx
