// Folders for the access tests: a private one, and (as root) one shared by the staff group
// through kvxctl init-shared, the group made for the test and removed again when the
// system had none.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace kvx::test {

struct FileState {
    mode_t mode = 0;
    gid_t group = 0;
};

// The permission bits (setgid included) and group of path; mode 0 when it is not there.
FileState fileState(const QString& path);

// The staff group's id; -1 when the system has none.
gid_t staffGroupId();

// Runs a system command (useradd, adduser, runuser, …); its output on failure in `output`.
bool runSystem(const QString& program, const QStringList& args, QString* output = nullptr);

// A folder under /tmp that other accounts can reach once it is shared.
class AccessFolder {
public:
    // shared: made the staff's by kvxctl init-shared; only root can.
    explicit AccessFolder(bool shared);
    ~AccessFolder();
    AccessFolder(const AccessFolder&) = delete;
    AccessFolder& operator=(const AccessFolder&) = delete;

    // Ends with "/"; empty when the folder could not be made (the reason in error()).
    QString path() const { return m_path; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    bool m_groupMade = false;
};

} // namespace kvx::test
