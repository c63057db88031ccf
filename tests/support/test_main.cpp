// One main for every test executable: a headless QApplication, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the built programs are, and the postal package the set-up fetched.
    if (qEnvironmentVariableIsEmpty("KVX_APP_DIR"))
        qputenv("KVX_APP_DIR", KVX_BUILD_APP_DIR);
    if (qEnvironmentVariableIsEmpty("KVX_POSTAL_DIR"))
        qputenv("KVX_POSTAL_DIR", KVX_SETUP_POSTAL_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
