#include "folder_access_fixture.h"

#include "support/kvxctl_runner.h"

#include <QFile>
#include <QProcess>
#include <grp.h>

namespace kvx::test {

FileState fileState(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {mode_t(info.st_mode & 07777), info.st_gid};
}

gid_t staffGroupId() {
    const struct group* staff = ::getgrnam("kvx");
    return staff ? staff->gr_gid : gid_t(-1);
}

bool runSystem(const QString& program, const QStringList& args, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool ran = process.waitForFinished(60000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAll()) + process.errorString();
    return ran;
}

AccessFolder::AccessFolder(bool shared) : m_dir(QStringLiteral("/tmp/kvx-access-XXXXXX")) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (shared) {
        m_groupMade = staffGroupId() == gid_t(-1);
        const CtlRun made = runKvxctl(m_dir.path(), {QStringLiteral("init-shared"), m_dir.path()});
        if (made.exitCode != 0) {
            m_error = made.err;
            return;
        }
    }
    m_path = m_dir.path() + u'/';
}

AccessFolder::~AccessFolder() {
    if (m_groupMade)
        runSystem(QStringLiteral("delgroup"), {QStringLiteral("--system"), QStringLiteral("kvx")});
}

} // namespace kvx::test
