#include "install/template_record.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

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
        if (fields.size() == 3 && !fields[0].isEmpty())
            record.insert(QString::fromUtf8(fields[0]), {fields[1], fields[2]});
    }
    return record;
}

bool WriteTemplateRecord(const QString& path, const TemplateRecord& record) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        file.write(it.key().toUtf8() + '\t' + it->copied + '\t' + it->offered + '\n');
    return file.commit();
}

QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace kvx
