// The print preview shows a rendered printout and prints it from its print button.
#include "pdfpreview/pdf_preview_dialog.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class PdfPreviewTest : public ::testing::Test {
protected:
    // Each test points CUPS_SERVER at a socket that does not exist and writes a one-line PDF into
    // the printer's output folder; TearDown restores the variable.
    void SetUp() override {
        // No CUPS server: no printer to choose, so printing keeps the PDF and says where.
        m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
        // Created first so the PDF writer has a folder to write into.
        QDir().mkpath(printer.outputFolder());
        pdf =
            QDir(printer.outputFolder()).filePath(QStringLiteral("顧客一覧表_20240101_090000.pdf"));
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        // Painter and writer end with SetUp, which completes the PDF file before a test opens it.
        painter.drawText(QPointF(500, 500), QStringLiteral("顧客一覧表"));
    }
    void TearDown() override {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_server);
        else
            qunsetenv("CUPS_SERVER");
    }

    test::TempAppDir app;
    SpreadsheetPrinter printer{app.path()};
    test::ScriptedMessages messages;
    QString pdf;

private:
    bool m_hadServer = false;
    QByteArray m_server;
};

TEST_F(PdfPreviewTest, ShowsThePdfAndItsPrintButtonPrints) {
    PdfPreviewDialog dialog(pdf, printer);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷プレビュー"));
    EXPECT_TRUE(dialog.isLoaded());
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("CB_PRINTERX"));
    ASSERT_NE(printers, nullptr);
    // With no reachable CUPS server the printer list stays empty.
    EXPECT_EQ(printers->count(), 0);

    auto* print = dialog.findChild<QPushButton*>(QStringLiteral("BT_PRINTXXX"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    // The message must name the kept PDF with native separators.
    EXPECT_TRUE(messages.shown()[0].text.contains(QDir::toNativeSeparators(pdf)));
}

// ctest gives this program a 1366 x 768 screen; run alone it has the platform's 800 x 600,
// where the window must fit all the same.
TEST_F(PdfPreviewTest, FitsASmallLaptopScreen) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Only under ctest, which sets this variable, is the screen size itself checked.
    if (qgetenv("KVX_TEST_SCREEN") == "1366x768") {
        ASSERT_EQ(screen->size(), QSize(1366, 768));
    }
    const QRect available = screen->availableGeometry();
    // A widget counts as on screen only when its whole rectangle, in global coordinates, lies
    // inside the available area.
    const auto onScreen = [&](const QWidget* widget) {
        return available.contains(QRect(widget->mapToGlobal(QPoint()), widget->size()));
    };

    PdfPreviewDialog dialog(pdf, printer);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
    for (const char* button : {"BT_PRINTXXX", "BT_ENDXXXXX"}) {
        auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(onScreen(b)) << button;
    }
    // The page still gets most of the window.
    auto* view = dialog.findChild<QPdfView*>(QStringLiteral("pdfView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(onScreen(view));
    // More than two thirds of the available height; on a fully available 800 x 600 screen that
    // means above 400 pixels.
    EXPECT_GT(view->height(), available.height() * 2 / 3);
}

TEST_F(PdfPreviewTest, AMissingPdfLeavesTheViewEmpty) {
    PdfPreviewDialog dialog(pdf + QStringLiteral(".missing"), printer);
    // A path with no file behind it opens the dialog without a loaded document.
    EXPECT_FALSE(dialog.isLoaded());
}

} // namespace
} // namespace kvx
