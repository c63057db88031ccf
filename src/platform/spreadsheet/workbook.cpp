#include "spreadsheet/workbook.h"

#include "spreadsheet/shared_strings.h"
#include "spreadsheet/style_sheet.h"
#include "spreadsheet/xml_part.h"
#include "spreadsheet/zip_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace kvx {

namespace {

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; a target
// starting with "/" is taken from the package root.
QString resolvePart(const QString& source, const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString folder = source.isEmpty() ? QString() : QFileInfo(source).path();
    return QDir::cleanPath(folder.isEmpty() || folder == u'.' ? target : folder + u'/' + target);
}

QString relationshipsPart(const QString& part) {
    const QFileInfo info(part);
    const QString folder = info.path() == u'.' ? QString() : info.path() + u'/';
    return folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

QString relationshipId(const pugi::xml_node& sheet) {
    for (const pugi::xml_attribute& attr : sheet.attributes()) {
        if (QByteArray(attr.name()).endsWith(":id"))
            return xmlText(attr.value());
    }
    return {};
}

} // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

bool Workbook::fail(const QString& message) {
    m_error = message;
    return false;
}

void Workbook::close() {
    m_sheets.clear();
    m_sharedStrings.reset();
    m_styles.reset();
    m_workbookXml.reset();
    m_workbookModified = false;
    m_workPath.clear();
    m_dir.reset();
}

bool Workbook::open(const QString& templatePath) {
    close();
    m_error.clear();
    if (!QFileInfo(templatePath).isFile())
        return fail(QStringLiteral("帳票のひな形ファイルが見つかりません。\n") + templatePath);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString work = m_dir->filePath(QFileInfo(templatePath).fileName());
    if (!m_dir->isValid() || !QFile::copy(templatePath, work)) {
        m_dir.reset();
        return fail(QStringLiteral("帳票の作業ファイルを作成できませんでした。\n") + templatePath);
    }
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    m_workPath = work;
    const QString broken =
        QStringLiteral("帳票のひな形ファイルを読み込めませんでした。\n") + templatePath;

    // The workbook part is named by the package relationships.
    m_workbookPart = QStringLiteral("xl/workbook.xml");
    pugi::xml_document rootRels;
    if (const auto data = ZipPackage::read(work, QStringLiteral("_rels/.rels"));
        data && loadXmlPart(rootRels, *data)) {
        for (const pugi::xml_node& rel : rootRels.child("Relationships").children("Relationship")) {
            if (QByteArray(rel.attribute("Type").value()).endsWith("/officeDocument"))
                m_workbookPart = resolvePart(QString(), xmlText(rel.attribute("Target").value()));
        }
    }
    const auto workbookXml = ZipPackage::read(work, m_workbookPart);
    const auto relsXml = ZipPackage::read(work, relationshipsPart(m_workbookPart));
    pugi::xml_document rels;
    if (!workbookXml || !relsXml || !loadXmlPart(m_workbookXml, *workbookXml) ||
        !loadXmlPart(rels, *relsXml)) {
        close();
        return fail(broken);
    }

    QMap<QString, QString> worksheetParts;
    for (const pugi::xml_node& rel : rels.child("Relationships").children("Relationship")) {
        const QByteArray type = rel.attribute("Type").value();
        const QString part = resolvePart(m_workbookPart, xmlText(rel.attribute("Target").value()));
        if (type.endsWith("/worksheet"))
            worksheetParts.insert(xmlText(rel.attribute("Id").value()), part);
        else if (type.endsWith("/sharedStrings"))
            m_sharedStringsPart = part;
        else if (type.endsWith("/styles"))
            m_stylesPart = part;
    }
    m_styles = std::make_unique<StyleSheet>();
    const auto stylesXml = ZipPackage::read(work, m_stylesPart);
    if (!stylesXml || !m_styles->load(*stylesXml)) {
        close();
        return fail(broken);
    }
    if (!m_sharedStringsPart.isEmpty()) {
        m_sharedStrings = std::make_unique<SharedStrings>();
        const auto data = ZipPackage::read(work, m_sharedStringsPart);
        if (!data || !m_sharedStrings->load(*data)) {
            close();
            return fail(broken);
        }
    }
    for (const pugi::xml_node& sheet :
         m_workbookXml.child("workbook").child("sheets").children("sheet")) {
        m_sheets.push_back({xmlText(sheet.attribute("name").value()),
                            worksheetParts.value(relationshipId(sheet)), nullptr});
    }
    return true;
}

Worksheet* Workbook::load(SheetEntry& entry) {
    if (entry.loaded)
        return entry.loaded.get();
    if (entry.part.isEmpty())
        return nullptr;
    auto sheet =
        std::make_unique<Worksheet>(entry.name, entry.part, m_sharedStrings.get(), m_styles.get());
    const auto data = ZipPackage::read(m_workPath, entry.part);
    if (!data || !sheet->load(*data)) {
        fail(QStringLiteral("帳票のシートを読み込めませんでした。\n") + entry.name);
        return nullptr;
    }
    entry.loaded = std::move(sheet);
    return entry.loaded.get();
}

Worksheet* Workbook::activeSheet() {
    const int active = xmlIndex(
        m_workbookXml.child("workbook").child("bookViews").child("workbookView"), "activeTab");
    if (active >= int(m_sheets.size()))
        return nullptr;
    return load(m_sheets[size_t(active)]);
}

Worksheet* Workbook::sheet(const QString& name) {
    for (SheetEntry& entry : m_sheets) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return load(entry);
    }
    m_error = QStringLiteral("帳票にシート「") + name + QStringLiteral("」がありません。");
    return nullptr;
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const SheetEntry& entry : m_sheets)
        names.append(entry.name);
    return names;
}

void Workbook::printOnly(const Worksheet& sheet) {
    if (m_sheets.size() < 2)
        return;
    pugi::xml_node workbook = m_workbookXml.child("workbook");
    int index = 0;
    int chosen = 0;
    for (pugi::xml_node node : workbook.child("sheets").children("sheet")) {
        if (xmlText(node.attribute("name").value()) == sheet.name()) {
            node.remove_attribute("state");
            chosen = index;
        } else if (qstrcmp(node.attribute("state").value(), "veryHidden") != 0) {
            if (!node.attribute("state"))
                node.append_attribute("state");
            node.attribute("state") = "hidden";
        }
        ++index;
    }
    pugi::xml_node views = workbook.child("bookViews");
    if (!views)
        views = workbook.insert_child_before("bookViews", workbook.child("sheets"));
    pugi::xml_node view = views.child("workbookView");
    if (!view)
        view = views.append_child("workbookView");
    for (const char* name : {"activeTab", "firstSheet"}) {
        if (!view.attribute(name))
            view.append_attribute(name);
        view.attribute(name) = chosen;
    }
    m_workbookModified = true;
}

bool Workbook::save() {
    if (!isOpen())
        return fail(QStringLiteral("帳票が開かれていません。"));
    QMap<QString, QByteArray> parts;
    for (const SheetEntry& entry : m_sheets) {
        if (entry.loaded && entry.loaded->isModified())
            parts.insert(entry.part, entry.loaded->save());
    }
    if (m_sharedStrings && m_sharedStrings->isModified())
        parts.insert(m_sharedStringsPart, m_sharedStrings->save());
    if (m_styles->isModified())
        parts.insert(m_stylesPart, m_styles->save());
    if (m_workbookModified)
        parts.insert(m_workbookPart, saveXmlPart(m_workbookXml));
    QString detail;
    if (!parts.isEmpty() && !ZipPackage::replace(m_workPath, parts, &detail))
        return fail(QStringLiteral("帳票の作業ファイルを保存できませんでした。\n") + detail);
    return true;
}

} // namespace kvx
