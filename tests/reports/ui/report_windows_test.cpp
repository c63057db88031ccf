// The print windows driven as a clerk does: their opening values, every input message,
// a missing template, and real printouts through LibreOffice into the output folder (no
// printer is reachable here, so the PDF stays there and the clerk is told where).
#include "grid/grid.h"
#include "reports/cashup_window.h"
#include "reports/daily_sales_window.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/postcard_window.h"
#include "reports/report_printing.h"
#include "reports/sales_summary_window.h"
#include "support/scripted_messages.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace kvx {
namespace {

bool haveLibreOffice() {
    return !QStandardPaths::findExecutable(u"soffice"_qs).isEmpty();
}

void sendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

bool waitForActive(QWidget& window) {
    window.show();
    window.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.isActiveWindow();
}

void click(QWidget& window, const char* button) {
    auto* b = window.findChild<QPushButton*>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

QStringList pdfsInOutput() {
    QDir output(appFolder() + u"output"_qs);
    QStringList paths;
    for (const QString& name : output.entryList({u"*.pdf"_qs}, QDir::Files))
        paths << output.filePath(name);
    return paths;
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(u"pdftotext"_qs, {pdf, u"-"_qs});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(u"[\\s　]"_qs));
}

class ReportWindows : public ::testing::Test {
protected:
    ReportWindows() : m_hadServer(qEnvironmentVariableIsSet("CUPS_SERVER")) {
        m_server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock"); // no printer, ever, in these tests
        inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs, 1, u"123-4567"_qs, u"東京都"_qs,
                     u"千代田区1－2－3"_qs);
        inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs, 0);
        inn.addGuest(u"000003"_qs, u"鈴木"_qs, u"一郎"_qs, 1, u"0600001"_qs, u"北海道"_qs,
                     u"札幌市"_qs);
        inn.addGuest(u"000004"_qs, u"田中"_qs, u"次郎"_qs, 1, u"900-0001"_qs, u"沖縄県"_qs);
        inn.addStay(u"000001"_qs, u"2024/03/15"_qs, u"2024/03/16"_qs);
        inn.addLine(u"000001"_qs, u"2024/03/15"_qs, u"2024/03/16"_qs, u"1"_qs, u"000001"_qs, 12345,
                    1);
    }
    ~ReportWindows() override {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_server);
        else
            qunsetenv("CUPS_SERVER");
    }

    test::ReportFixture inn{8};
    test::ScriptedMessages messages;

private:
    bool m_hadServer;
    QByteArray m_server;
};

TEST_F(ReportWindows, SalesSummaryChecksItsMonthsAndPrints) {
    SalesSummaryWindow window;
    ASSERT_TRUE(waitForActive(window));
    EXPECT_EQ(window.windowTitle(), u"売上集計表印刷"_qs);
    EXPECT_EQ(window.findChild<QLabel*>(u"LB_MSGXXXXX"_qs)->text(),
              u"売上集計表印刷を行います。\r\n印刷を行うには「印刷」ボタンを押下してください。"_qs);
    auto* start = window.findChild<Grid*>(u"SP_STARTYMX"_qs);
    auto* end = window.findChild<Grid*>(u"SP_ENDYMXXX"_qs);
    const QString thisMonth = QDate::currentDate().toString(u"yyyy/MM"_qs);
    EXPECT_EQ(start->GetText(1, 1), thisMonth);
    EXPECT_EQ(end->GetText(1, 1), thisMonth);

    // Enter goes from the start month to the end month, and there prints.
    start->setFocus();
    sendKey(start, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(end->hasFocus());
    EXPECT_TRUE(messages.shown().isEmpty());
    sendKey(end, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, u"印刷するデータが存在しませんでした。"_qs);

    struct Case {
        const char* from;
        const char* to;
        const char* told;
    };
    for (const Case& c :
         {Case{"", "2024/03", "開始年月が不正か未入力です。"},
          Case{"2024/03", "2024/99", "終了年月が不正か未入力です。"},
          Case{"2024/04", "2024/03", "開始年月に終了年月よりも先の値が設定されました。"},
          Case{"2023/01", "2023/02", "印刷するデータが存在しませんでした。"}}) {
        messages.clear();
        start->SetText(1, 1, QString::fromUtf8(c.from));
        end->SetText(1, 1, QString::fromUtf8(c.to));
        click(window, "BT_PRINTXXX");
        ASSERT_EQ(messages.shown().size(), 1) << c.from << " " << c.to;
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.told));
        EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    }

    // A missing template is told, and the window goes on working.
    start->SetText(1, 1, u"2024/03"_qs);
    end->SetText(1, 1, u"2024/03"_qs);
    QFile::rename(appFolder() + u"売上集計表.xlsx"_qs, appFolder() + u"売上集計表.bak"_qs);
    messages.clear();
    click(window, "BT_PRINTXXX");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"ひな形ファイルが見つかりません"_qs));
    EXPECT_TRUE(window.isVisible());
    QFile::rename(appFolder() + u"売上集計表.bak"_qs, appFolder() + u"売上集計表.xlsx"_qs);

    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    messages.clear();
    click(window, "BT_PRINTXXX");
    const QStringList pdfs = pdfsInOutput();
    ASSERT_EQ(pdfs.size(), 1) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(messages.shown()[0].text.contains(QDir::toNativeSeparators(pdfs[0])));
    const QString text = pdfText(pdfs[0]);
    for (const char* part :
         {"2024年03月～2024年03月", "山田太郎", "12,345円", "987円", "13,332円", "（総合計）"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << text.toStdString();

    sendKey(&window, Qt::Key_F12);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ReportWindows, DailySalesChecksItsDate) {
    DailySalesWindow window;
    ASSERT_TRUE(waitForActive(window));
    EXPECT_EQ(window.windowTitle(), u"日次売上集計表印刷"_qs);
    auto* date = window.findChild<QLineEdit*>(u"FM_DATEXXXX"_qs);
    EXPECT_EQ(date->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_qs));
    for (const auto& [text, told] :
         {std::pair{u"2024/02/30"_qs, u"日付指定が不正か未入力です。"_qs},
          std::pair{QString(), u"日付指定が不正か未入力です。"_qs},
          std::pair{u"2024/03/17"_qs, u"印刷するデータが存在しませんでした。"_qs}}) {
        messages.clear();
        date->setText(text);
        // Enter in the date prints, as the button does.
        sendKey(date, Qt::Key_Return);
        ASSERT_EQ(messages.shown().size(), 1) << text.toStdString();
        EXPECT_EQ(messages.shown()[0].text, told);
        messages.clear();
        click(window, "BT_PRINTXXX");
        ASSERT_EQ(messages.shown().size(), 1) << text.toStdString();
        EXPECT_EQ(messages.shown()[0].text, told);
    }
    // A LibreOffice that cannot start is told; nothing is printed and the window stays.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    date->setText(u"2024/03/16"_qs);
    messages.clear();
    click(window, "BT_PRINTXXX");
    qputenv("PATH", path);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"LibreOffice が見つかりません"_qs));
    EXPECT_TRUE(pdfsInOutput().isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ReportWindows, CashUpChecksItsDateAndPrintsTheDay) {
    inn.addReceipt(1, u"2024/03/16 10:05:00"_qs, u"山田 太郎"_qs, 33000);
    inn.addPayment(1, 1, 1, u"現金"_qs, 33000);
    CashUpWindow window;
    ASSERT_TRUE(waitForActive(window));
    EXPECT_EQ(window.objectName(), u"FR_SEISANXX"_qs);
    EXPECT_EQ(window.windowTitle(), u"精算表印刷"_qs);
    auto* date = window.findChild<QLineEdit*>(u"FM_DATEXXXX"_qs);
    EXPECT_EQ(date->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_qs));
    EXPECT_TRUE(date->hasFocus());
    for (const auto& [text, told] :
         {std::pair{u"2024/13/01"_qs, u"日付指定が不正か未入力です。"_qs},
          std::pair{QString(), u"日付指定が不正か未入力です。"_qs},
          std::pair{u"2024/03/15"_qs, u"印刷するデータが存在しませんでした。"_qs}}) {
        messages.clear();
        date->setText(text);
        sendKey(date, Qt::Key_Return);
        ASSERT_EQ(messages.shown().size(), 1) << text.toStdString();
        EXPECT_EQ(messages.shown()[0].text, told);
        EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    }
    EXPECT_TRUE(pdfsInOutput().isEmpty());

    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // Without a printer the sheet is kept as a PDF and the clerk is told where.
    date->setText(u"2024/03/16"_qs);
    messages.clear();
    sendKey(date, Qt::Key_Return);
    const QStringList pdfs = pdfsInOutput();
    ASSERT_EQ(pdfs.size(), 1) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(messages.shown()[0].text.contains(QDir::toNativeSeparators(pdfs[0])));
    const QString text = pdfText(pdfs[0]);
    for (const char* part : {"精算表", "2024/03/16", "No.000001", "10:05", "山田太郎", "33,000円",
                             "支払方法別合計", "現金（ドロワー在高）", "発行1件・無効0件"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << text.toStdString();
    EXPECT_TRUE(window.isVisible());
}

class PostcardWindowTest : public ReportWindows {
protected:
    void open() {
        window = std::make_unique<PostcardWindow>();
        ASSERT_TRUE(waitForActive(*window));
        printers = window->findChild<QComboBox*>(u"CB_PRINTERX"_qs);
        list = window->findChild<QListWidget*>(u"LS_DMUSERXX"_qs);
    }
    // A printer as the list would hold it; this one cannot be reached.
    void choosePrinter() {
        printers->addItem(u"フロント"_qs);
        printers->setCurrentIndex(printers->count() - 1);
    }
    int selected() const { return int(list->selectedItems().size()); }
    QString count() const { return window->findChild<QLineEdit*>(u"TX_DMKENSUX"_qs)->text(); }

    std::unique_ptr<PostcardWindow> window;
    QComboBox* printers = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(PostcardWindowTest, ListsTheMailingGuestsAllSelected) {
    open();
    EXPECT_EQ(window->windowTitle(), u"DM印刷"_qs);
    EXPECT_EQ(printers->currentIndex(), -1) << "no printer chosen on opening";
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    EXPECT_EQ(entries, QStringList({u"山田太郎　東京都千代田区1－2－3"_qs,
                                    u"鈴木一郎　北海道札幌市"_qs, u"田中次郎　沖縄県"_qs}));
    auto* ids = window->findChild<QListWidget*>(u"LS_DMUSERHD"_qs);
    EXPECT_FALSE(ids->isVisible());
    EXPECT_EQ(ids->item(1)->text(), u"000003"_qs);
    EXPECT_EQ(count(), u"3件"_qs);
    EXPECT_EQ(selected(), 3);

    // With a printer installed, one must be chosen.
    printers->addItem(u"フロント"_qs);
    printers->setCurrentIndex(-1);
    click(*window, "BT_PRINTXXX");
    EXPECT_EQ(messages.texts(), QStringList{u"プリンタが選択されていません。"_qs});
    printers->setCurrentIndex(0);

    // The count follows the selection.
    click(*window, "BT_SELCLEAR");
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(count(), u"0件"_qs);
    messages.clear();
    click(*window, "BT_PRINTXXX");
    EXPECT_EQ(messages.texts(), QStringList{u"印刷対象が0件です。"_qs});
    click(*window, "BT_SELALLXX");
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(count(), u"3件"_qs);
    list->item(1)->setSelected(false);
    EXPECT_EQ(count(), u"2件"_qs);
}

// No printer at all: the cards are kept as a PDF and the clerk is told where, in the words
// of every other printout; the sender block is the inn's profile.
TEST_F(PostcardWindowTest, WithoutAPrinterTheCardsAreKeptAsAPdf) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    inn.addInnProfile();
    open();
    EXPECT_EQ(printers->count(), 0);
    // The progress is gone when the clerk is told where the cards are.
    bool progressShown = false;
    messages.whenShown([&](const MessageRequest&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            progressShown |= qobject_cast<QProgressDialog*>(w) && w->isVisible();
    });
    click(*window, "BT_PRINTXXX");
    EXPECT_FALSE(progressShown);
    const QStringList pdfs = pdfsInOutput();
    ASSERT_EQ(pdfs.size(), 1) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(
        messages.shown()[0].text,
        u"使用できるプリンタが設定されていないため、印刷内容を次のPDFファイルに保存しました。\n"_qs +
            QDir::toNativeSeparators(pdfs[0]));
    const QString text = pdfText(pdfs[0]);
    for (const char* part : {"太郎様", "一郎様", "次郎様", "千代田区一｜二｜三",
                             "神奈川県足柄下郡箱根町湯本", "〒250-0311"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << text.toStdString();
    EXPECT_FALSE(text.contains(u"〇〇〇〇"_qs)) << "the template's placeholders are replaced";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PostcardWindowTest, CancelledWhilePreparingSendsNothing) {
    open();
    choosePrinter();
    // The clerk presses キャンセル as soon as the progress shows.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(w);
                progress && progress->isVisible())
                progress->cancel();
        }
    });
    canceller.start(0);
    click(*window, "BT_PRINTXXX");
    canceller.stop();
    EXPECT_EQ(messages.texts(),
              QStringList({u"選択したプリンタフロントにはがきを3枚セットしてください。"_qs,
                           u"印刷を中止しました。印刷データは作成していません。"_qs}));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(pdfsInOutput().isEmpty());
}

// Cards in chunks: the progress moves per chunk rendered, and a cancel after the first
// leaves no PDF, and says so.
TEST_F(PostcardWindowTest, CancelledBetweenChunksLeavesNoPdf) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    setSheetsPerChunk(1);
    const auto restore = qScopeGuard([] { setSheetsPerChunk(25); });
    open();
    QList<int> seen;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (progress && progress->isVisible() && !seen.contains(progress->value())) {
                seen << progress->value();
                if (progress->value() >= 1)
                    progress->cancel();
            }
        }
    });
    canceller.start(0);
    click(*window, "BT_PRINTXXX");
    canceller.stop();
    EXPECT_EQ(seen.first(), 0);
    EXPECT_TRUE(seen.contains(1)) << "the bar moved after the first chunk";
    EXPECT_EQ(messages.texts(),
              QStringList{u"印刷を中止しました。印刷データは作成していません。"_qs});
    EXPECT_TRUE(pdfsInOutput().isEmpty());
}

TEST_F(PostcardWindowTest, ChosenCardsGoToTheChosenPrinterAsOneJob) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    open();
    choosePrinter();
    // A guest deleted after the list was loaded is skipped.
    ASSERT_TRUE(inn.db().exec(u"DELETE FROM T_KVX_USER WHERE ID = '000004'"_qs));
    click(*window, "BT_PRINTXXX");
    ASSERT_EQ(messages.shown().size(), 2) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown()[0].text,
              u"選択したプリンタフロントにはがきを3枚セットしてください。"_qs);
    // The job went to the chosen printer, which cannot be reached here; the PDF is kept.
    EXPECT_TRUE(
        messages.shown()[1].text.contains(u"プリンタ「フロント」に印刷できませんでした。"_qs));
    const QStringList pdfs = pdfsInOutput();
    ASSERT_EQ(pdfs.size(), 1);
    QProcess info;
    info.start(u"pdfinfo"_qs, {pdfs[0]});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+2\\n"_qs)));
    const QString text = pdfText(pdfs[0]);
    EXPECT_TRUE(text.contains(u"太郎様"_qs) && text.contains(u"一郎様"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"次郎"_qs));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace kvx
