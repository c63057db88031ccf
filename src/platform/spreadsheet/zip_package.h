// Reads and replaces entries of a zip package (.xlsx) in place. Entries that are not
// replaced keep their stored bytes: libzip copies them over without recompressing.
//
// The sizes an archive claims are never trusted: an entry is read in pieces up to
// kLargestEntry and refused beyond it, whatever its header says, and an archive with more than
// kMostEntries entries is refused as a whole. Errors are Japanese texts for the user, with
// libzip's own words in brackets where it had any.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class ZipPackage {
public:
    // The parts read are XML, which pugixml holds in ten times its size or more: 16 MiB is
    // some fifty times the largest part of a real template.
    static constexpr qint64 kLargestEntry = 16 * 1024 * 1024;
    // Far more than a template has (a few dozen) or a printout of thousands of sheet copies
    // makes.
    static constexpr qint64 kMostEntries = 100000;

    // Names of all entries in stored order; nullopt when the file is not a readable zip.
    static std::optional<QStringList> entryNames(const QString& path, QString* error = nullptr);
    // One entry's uncompressed content; nullopt when missing, unreadable or too large.
    static std::optional<QByteArray> read(const QString& path, const QString& entry,
                                          QString* error = nullptr);
    // Replaces (or adds) the given entries and rewrites the file. False with *error set when
    // the file could not be opened or written; the file is then left as it was.
    static bool replace(const QString& path, const QMap<QString, QByteArray>& entries,
                        QString* error = nullptr);
};

} // namespace kvx
