// A temporary application folder for one test, removed afterwards.
#pragma once

#include "support/qt_printers.h"

#include <QString>
#include <QTemporaryDir>

namespace kvx::test {

class TempAppDir {
public:
    // The folder's name holds a blank and Japanese characters on purpose.
    TempAppDir();
    QString path() const { return m_dir.path() + QStringLiteral("/旅館 テスト"); }
    QString file(const QString& name) const { return path() + u'/' + name; }
    // The connection string the start-up writes for this folder.
    QString connectString() const;

private:
    QTemporaryDir m_dir;
};

} // namespace kvx::test

namespace kvx::test {

// Creates an empty SQLite database file (no tables); returns false on failure.
bool createEmptyDatabase(const QString& path);
// Creates a kvx database file: every table and index, no rows; returns false on failure.
bool createKvxDatabase(const QString& path);

} // namespace kvx::test
