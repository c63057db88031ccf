// One main for every test executable: a headless QApplication, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// KVX_TEST_SCREEN=1366x768 gives the headless platform one screen of that size (its own is
// 800 x 600), for the windows that must fit a small laptop. Returns the configuration file,
// which the platform reads once, when the application starts.
QString useTestScreen(const QByteArray& runtimeFolder) {
    const QList<QByteArray> size = qgetenv("KVX_TEST_SCREEN").split('x');
    bool wide = false, high = false;
    if (size.size() != 2 || size[0].toInt(&wide) <= 0 || size[1].toInt(&high) <= 0 || !wide ||
        !high)
        return {};
    const QString config = QString::fromUtf8(runtimeFolder) + QStringLiteral("/screen-") +
                           QString::number(getpid()) + QStringLiteral(".json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + size[0] +
               ", \"height\": " + size[1] + "}]}\n");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return config;
}

} // namespace

int main(int argc, char** argv) {
    // What the tests make is private, as what kvx and kvxctl make is: a folder a test made
    // is then no open folder the programs would close and tell of.
    ::umask(S_IRWXG | S_IRWXO);
    // Qt wants a private runtime folder; without one it warns on every start.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime =
            QDir::tempPath().toUtf8() + "/kvx-test-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(QString::fromUtf8(runtime),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString screenConfig = qgetenv("QT_QPA_PLATFORM") == "offscreen"
                                     ? useTestScreen(qgetenv("XDG_RUNTIME_DIR"))
                                     : QString();
    // Where the built programs are, and the postal package the set-up fetched.
    if (qEnvironmentVariableIsEmpty("KVX_APP_DIR"))
        qputenv("KVX_APP_DIR", KVX_BUILD_APP_DIR);
    if (qEnvironmentVariableIsEmpty("KVX_POSTAL_DIR"))
        qputenv("KVX_POSTAL_DIR", KVX_SETUP_POSTAL_DIR);
    QApplication app(argc, argv);
    if (!screenConfig.isEmpty())
        QFile::remove(screenConfig);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
