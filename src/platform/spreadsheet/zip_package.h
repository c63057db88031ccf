// Reads and replaces entries of a zip package (.xlsx) in place. Entries that are not
// replaced keep their stored bytes: libzip copies them over without recompressing.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class ZipPackage {
public:
    // Names of all entries in stored order; nullopt when the file is not a readable zip.
    static std::optional<QStringList> entryNames(const QString& path, QString* error = nullptr);
    // One entry's uncompressed content; nullopt when missing or unreadable.
    static std::optional<QByteArray> read(const QString& path, const QString& entry,
                                          QString* error = nullptr);
    // Replaces (or adds) the given entries and rewrites the file. False with *error set when
    // the file could not be opened or written; the file is then left as it was.
    static bool replace(const QString& path, const QMap<QString, QByteArray>& entries,
                        QString* error = nullptr);
};

} // namespace kvx
