#include "install/template_record.h"

#include "files/saved_file.h"
#include "spreadsheet/zip_package.h"

#include <QCryptographicHash>
#include <QFile>

namespace kvx {

QString TemplateRecordPath(const QString& folder) {
    return folder + QStringLiteral(".package-templates");
}

TemplateRecord ReadTemplateRecord(const QString& path) {
    TemplateRecord record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if ((fields.size() != 3 && fields.size() != 5) || fields[0].isEmpty())
            continue;
        TemplateRecordEntry& entry = record[QString::fromUtf8(fields[0])];
        entry.copied = fields[1];
        entry.offered = fields[2];
        if (fields.size() == 5) {
            entry.copiedVersion = QVersionNumber::fromString(QString::fromLatin1(fields[3]));
            entry.offeredVersion = QVersionNumber::fromString(QString::fromLatin1(fields[4]));
        }
    }
    return record;
}

bool WriteTemplateRecord(const QString& path, const TemplateRecord& record, QString& error) {
    QByteArray bytes;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        bytes += it.key().toUtf8() + '\t' + it->copied + '\t' + it->offered + '\t' +
                 it->copiedVersion.toString().toLatin1() + '\t' +
                 it->offeredVersion.toString().toLatin1() + '\n';
    return saveFile(path, bytes, error);
}

QByteArray TemplateHash(const QString& path) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (std::optional<QStringList> names = ZipPackage::entryNames(path)) {
        names->sort();
        for (const QString& name : std::as_const(*names)) {
            if (name == u"docProps/core.xml")
                continue;
            const std::optional<QByteArray> content = ZipPackage::read(path, name);
            if (!content)
                return {};
            hash.addData(name.toUtf8());
            hash.addData(QByteArray::number(content->size()) + '\0');
            hash.addData(*content);
        }
        return hash.result().toHex();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace kvx
