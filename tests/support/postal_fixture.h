// A postal dictionary folder in the package's layout (000.json … 999.json) for tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace kvx::test {

// Four codes of Chiyoda-ku (one an office code) and one three-digit summary entry.
extern const QByteArray kChiyodaEntries;

// Writes the 1000 files into folder, all empty but 100.json; returns the folder.
QString writePostalFolder(const QString& folder, const QByteArray& file100 = kChiyodaEntries);

} // namespace kvx::test
