// A temporary application folder for one test, removed afterwards.
#pragma once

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
