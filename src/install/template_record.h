// What the application folder remembers of the package templates: per template, what was
// last copied there (to tell an inn's edit from an older package's file) and what was last
// offered beside an edited one (so it is offered once, not at every start), each as its
// SHA-256 hex and the version of the package that brought it, so that an older package never
// passes for a newer one. Kept as "name<TAB>copied<TAB>offered<TAB>copied version<TAB>offered
// version" lines in .package-templates; lines without the versions (written before they were
// kept) count as from a package older than any.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVersionNumber>

namespace kvx {

struct TemplateRecordEntry {
    QByteArray copied;
    QByteArray offered;
    QVersionNumber copiedVersion;
    QVersionNumber offeredVersion;

    bool operator==(const TemplateRecordEntry&) const = default;
};

using TemplateRecord = QMap<QString, TemplateRecordEntry>;

// folder + ".package-templates".
QString TemplateRecordPath(const QString& folder);
// An unreadable or missing record reads as empty (every template then counts as the inn's).
TemplateRecord ReadTemplateRecord(const QString& path);
// Replaces the file atomically; false with the reason in `error` when it could not be written.
bool WriteTemplateRecord(const QString& path, const TemplateRecord& record, QString& error);

// SHA-256 as hex of what a template holds: for a zip package (.xlsx) its entries' names and
// contents, leaving out docProps/core.xml, which only holds when it was made (every build
// makes the templates anew); for any other file its bytes. Empty when it cannot be read.
QByteArray TemplateHash(const QString& path);

} // namespace kvx
