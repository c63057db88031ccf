#include "platform/cups_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::test {

namespace {

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

QString runTool(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

CupsFixture::~CupsFixture() {
    if (m_started) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
}

bool CupsFixture::start(QString* reason) {
    if (::geteuid() != 0) {
        *reason = QStringLiteral("the cups-pdf backend runs only under a cupsd started as root");
        return false;
    }
    const QString cupsd =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
        *reason = QStringLiteral("cupsd or the cups-pdf backend is not installed");
        return false;
    }
    const QString root = m_dir.path();
    for (const char* sub : {"etc/ppd", "spool", "tmp", "run", "cache", "log"})
        QDir().mkpath(root + u'/' + QString::fromUtf8(sub));
    // Filters run as the unprivileged cups user and need the temporary folder.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                    QFile::ExeGroup);
    ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
    const QString socket = root + QStringLiteral("/cups.sock");
    const QString files =
        QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                       "StateDir %1/run\nCacheDir %1/cache\nAccessLog %1/log/access_log\n"
                       "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                       "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n")
            .arg(root);
    const QString config =
        QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                       "DefaultAuthType None\nPreserveJobFiles Yes\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
            .arg(socket);
    if (!writeFile(root + QStringLiteral("/etc/cups-files.conf"), files) ||
        !writeFile(root + QStringLiteral("/etc/cupsd.conf"), config)) {
        *reason = QStringLiteral("cannot write the cupsd configuration");
        return false;
    }
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                          root + QStringLiteral("/etc/cupsd.conf"), QStringLiteral("-s"),
                          root + QStringLiteral("/etc/cups-files.conf")});
    if (!m_cupsd.waitForStarted()) {
        *reason = QStringLiteral("cupsd does not start");
        return false;
    }
    m_started = true;
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) {
        if (m_cupsd.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    if (!QFileInfo::exists(socket)) {
        *reason = QStringLiteral("cupsd did not open its socket: ") +
                  QString::fromLocal8Bit(m_cupsd.readAll());
        return false;
    }
    return true;
}

bool CupsFixture::addPdfQueue(const QString& name, bool makeDefault, QString* reason) {
    bool ok = false;
    const QString output =
        runTool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                 QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
                &ok);
    if (ok && makeDefault)
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}, &ok);
    if (!ok)
        *reason = QStringLiteral("lpadmin failed: ") + output;
    return ok;
}

bool CupsFixture::waitForJobs(int seconds) const {
    for (int i = 0; i < seconds * 4; ++i) {
        bool ok = false;
        const QString open = runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &ok);
        if (ok && open.trimmed().isEmpty())
            return true;
        QThread::msleep(250);
    }
    return false;
}

QStringList CupsFixture::spooledDocuments() const {
    const QDir spool(m_dir.path() + QStringLiteral("/spool"));
    QStringList documents;
    for (const QString& name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

QString CupsFixture::cupsPdfFolder() {
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString folder = QStringLiteral("${HOME}/PDF");
    if (config.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(config.readAll()).split(u'\n')) {
            if (line.startsWith(QStringLiteral("Out ")))
                folder = line.mid(4).trimmed();
        }
    }
    return folder.replace(QStringLiteral("${HOME}"), QDir::homePath());
}

} // namespace kvx::test
