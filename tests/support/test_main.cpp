// One main for every test executable: a headless QApplication, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; without one it warns on every start.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toUtf8() + "/kvx-test-runtime-" +
                                   QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(QString::fromUtf8(runtime),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // Where the built programs are, and the postal package the set-up fetched.
    if (qEnvironmentVariableIsEmpty("KVX_APP_DIR"))
        qputenv("KVX_APP_DIR", KVX_BUILD_APP_DIR);
    if (qEnvironmentVariableIsEmpty("KVX_POSTAL_DIR"))
        qputenv("KVX_POSTAL_DIR", KVX_SETUP_POSTAL_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
