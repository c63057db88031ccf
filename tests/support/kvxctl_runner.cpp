#include "support/kvxctl_runner.h"

#include <QProcessEnvironment>

namespace kvx::test {

CtlRun runKvxctl(const QString& home, const QStringList& args, const QByteArray& input,
                 const QStringList& extraEnvironment) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KVX_FAULT_AT"));
    for (const QString& entry : extraEnvironment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KVX_APP_DIR") + QStringLiteral("/kvxctl"),
            QStringList{QStringLiteral("--home"), home} + args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kvx::test
