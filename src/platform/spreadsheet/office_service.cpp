#include "spreadsheet/office_service.h"

#include "spreadsheet/external_process.h"
#include "spreadsheet/leftover_offices.h"
#include "spreadsheet/office_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <csignal>
#include <map>
#include <unistd.h>

namespace kvx {

namespace {

// How long the helper may take to bring LibreOffice up when nobody waits for it.
constexpr int kStartSeconds = 60;
// How long LibreOffice may take to close when the service stops.
constexpr int kCloseMilliseconds = 5000;
// After this many starts in a row that failed, the program stops trying.
constexpr int kStartTries = 2;

struct Services {
    std::map<QString, std::unique_ptr<OfficeService>> byProgram;
    bool warm = true;
    bool stopHooked = false;
};

Services& services() {
    static Services instance;
    return instance;
}

void stopAtApplicationEnd() {
    services().stopHooked = false;
    OfficeService::stopAll();
}

QString replyText(const QByteArray& line) {
    return QString::fromUtf8(line.mid(line.indexOf('\t') + 1)).trimmed();
}

} // namespace

OfficeService::OfficeService(QString office) : m_office(std::move(office)) {}

OfficeService::~OfficeService() {
    stop();
}

OfficeService& OfficeService::forProgram(const QString& office) {
    Services& all = services();
    std::unique_ptr<OfficeService>& service = all.byProgram[office];
    if (!service)
        service = std::make_unique<OfficeService>(office);
    if (!all.stopHooked && QCoreApplication::instance()) {
        qAddPostRoutine(stopAtApplicationEnd);
        all.stopHooked = true;
    }
    return *service;
}

bool OfficeService::warmRendering() {
    return services().warm;
}

void OfficeService::setWarmRendering(bool on) {
    services().warm = on;
}

bool OfficeService::stopAll() {
    bool stopped = false;
    for (auto& [office, service] : services().byProgram) {
        stopped = stopped || service->running();
        service->stop();
    }
    return stopped;
}

bool OfficeService::running() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 OfficeService::processGroup() const {
    return running() ? m_group : 0;
}

void OfficeService::start() {
    if (running() || m_failedStarts >= kStartTries)
        return;
    kill();
    endLeftoverOffices();
    m_work = std::make_unique<QTemporaryDir>(asciiTempPattern(QStringLiteral("kvx-office")));
    const QString profile = m_work->filePath(QStringLiteral("profile"));
    const QString temp = m_work->filePath(QStringLiteral("tmp"));
    const QString script = m_work->filePath(QStringLiteral("office_bridge.py"));
    if (!m_work->isValid() || !writeOfficeProfile(profile) || !QDir().mkpath(temp) ||
        !QFile::copy(QStringLiteral(":/kvx/office_bridge.py"), script)) {
        m_detail =
            QStringLiteral("作業フォルダ ") + m_work->path() + QStringLiteral(" を用意できません");
        ++m_failedStarts;
        m_work.reset();
        return;
    }
    m_pipe = QStringLiteral("kvx_office_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environmentWith(officeEnvironment(temp)));
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that the helper and LibreOffice can be killed together.
    m_process->setChildProcessModifier(ownGroupDyingWithUs());
    m_process->start(m_interpreter, {script, officeBinary(m_office), officeFileUrl(profile), m_pipe,
                                     QString::number(kStartSeconds)});
    if (!m_process->waitForStarted()) {
        m_detail = m_interpreter + QStringLiteral(" を起動できません");
        ++m_failedStarts;
        kill();
        return;
    }
    m_group = m_process->processId();
}

void OfficeService::stop() {
    if (running()) {
        m_process->closeWriteChannel(); // the helper closes LibreOffice and ends
        m_process->waitForFinished(kCloseMilliseconds);
    }
    kill();
}

void OfficeService::kill() {
    if (m_group > 0)
        ::kill(-pid_t(m_group), SIGKILL); // whatever of the group is left
    if (m_process)
        m_process->waitForFinished(kCloseMilliseconds);
    // A LibreOffice killed leaves the socket of its pipe behind.
    if (!m_pipe.isEmpty()) {
        for (const char* folder : {"/tmp", "/var/tmp"})
            QFile::remove(QStringLiteral("%1/OSL_PIPE_%2_%3")
                              .arg(QLatin1String(folder))
                              .arg(::getuid())
                              .arg(m_pipe));
    }
    m_pipe.clear();
    m_process.reset();
    m_work.reset();
    m_group = 0;
    m_officePid = 0;
    m_ready = false;
}

qint64 OfficeService::residentBytes() const {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(m_officePid));
    if (m_officePid <= 0 || !statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

void OfficeService::waitForOutput(const QDeadlineTimer& deadline) {
    if (!QCoreApplication::instance()) {
        m_process->waitForReadyRead(int(deadline.remainingTime()));
        return;
    }
    // The window keeps painting but takes no input meanwhile.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(std::chrono::milliseconds(deadline.remainingTime()));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

OfficeService::Reply OfficeService::readLine(const QDeadlineTimer& deadline, QByteArray& line) {
    while (!m_process->canReadLine()) {
        if (m_process->state() == QProcess::NotRunning)
            return Reply::Ended;
        if (deadline.hasExpired())
            return Reply::TimedOut;
        waitForOutput(deadline);
    }
    line = m_process->readLine();
    line.chop(1);
    return Reply::Line;
}

bool OfficeService::ensureReady(const QDeadlineTimer& deadline) {
    if (!running())
        start();
    if (!running())
        return false;
    if (m_ready)
        return true;
    QByteArray line;
    switch (readLine(deadline, line)) {
    case Reply::Line:
        if (line == "ready" || line.startsWith("ready\t")) {
            m_officePid = line.mid(6).toLongLong();
            m_ready = true;
            m_failedStarts = 0;
            return true;
        }
        m_detail = replyText(line);
        break;
    case Reply::Ended:
        m_detail = QStringLiteral("補助プログラムが起動直後に終了しました");
        break;
    case Reply::TimedOut:
        m_detail = QStringLiteral("LibreOffice が時間内に起動しませんでした");
        break;
    }
    ++m_failedStarts;
    kill();
    return false;
}

OfficeService::Outcome OfficeService::convert(const QString& workbook, const QString& pdf,
                                              std::chrono::milliseconds limit) {
    if (m_busy)
        return Outcome::Unavailable;
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    m_detail.clear();
    const QDeadlineTimer deadline(limit);
    // A LibreOffice that died since the last printout is started again, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureReady(deadline))
            return deadline.hasExpired() ? Outcome::TimedOut : Outcome::Unavailable;
        m_process->write("convert\t" + workbook.toUtf8() + '\t' + pdf.toUtf8() + '\n');
        QByteArray line;
        const Reply reply = readLine(deadline, line);
        if (reply == Reply::TimedOut) {
            m_detail = QStringLiteral("変換が制限時間を超えました");
            kill();
            return Outcome::TimedOut;
        }
        if (reply == Reply::Line && line == "ok") {
            if (residentBytes() > m_memoryLimit) {
                stop();
                start();
            }
            return Outcome::Done;
        }
        if (reply == Reply::Line && line.startsWith("error\t")) {
            m_detail = replyText(line);
            return Outcome::Failed;
        }
        m_detail =
            reply == Reply::Line ? replyText(line) : QStringLiteral("補助プログラムが終了しました");
        kill();
    }
    return Outcome::Unavailable;
}

} // namespace kvx
