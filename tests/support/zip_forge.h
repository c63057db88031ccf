// Writes zip files entry by entry, for tests of damaged packages: each entry stored or
// deflated, and with any uncompressed size the central directory should claim for it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kvx::test {

struct ForgedEntry {
    QString name;
    QByteArray data; // uncompressed
    bool deflate = false;
    // The size the headers claim instead of data's; a claim of 4 GiB or more is written in
    // a Zip64 extra field.
    std::optional<quint64> claimedSize;
};

QByteArray forgeZip(const QList<ForgedEntry>& entries);

// The entries of a real package, each stored as read.
QList<ForgedEntry> entriesOf(const QString& zipPath);

} // namespace kvx::test
