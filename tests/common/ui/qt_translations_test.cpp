// Qt's own dialogs speak Japanese once the translations are loaded: the passport copy's file
// dialog and the printer choice's buttons, on real windows.
#include "forms/printer_choice.h"
#include "forms/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace kvx {
namespace {

// Each test installs Qt's Japanese translations into the running application and removes them in
// TearDown, along with the default locale.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null result means the translations could not be loaded, and it is reported as the
        // missing package.
        m_translator.reset(installQtTranslations(*QCoreApplication::instance()));
        ASSERT_TRUE(m_translator) << "qt6-translations-l10n is not installed";
    }
    // The other tests of the program see Qt as it was.
    void TearDown() override {
        // Deleting a QTranslator removes it from the application's translators.
        m_translator.reset();
        // m_locale holds QLocale's default as it was when the fixture was built, before SetUp ran.
        QLocale::setDefault(m_locale);
    }

    static QStringList buttonTexts(QWidget& window) {
        QStringList texts;
        // This collects the texts of every button box in the window, unsorted, so the tests only
        // check for containment.
        for (auto* box : window.findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
        return texts;
    }

private:
    QLocale m_locale;
    std::unique_ptr<QTranslator> m_translator;
};

TEST_F(QtTranslationsTest, TheFileDialogSpeaksJapanese) {
    QFileDialog dialog(nullptr, QStringLiteral("旅券の写しを選択"));
    // Forcing Qt's own widget dialog gives it buttons and labels that findChildren can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    const QStringList buttons = buttonTexts(dialog);
    EXPECT_TRUE(buttons.contains(u"開く(&O)"_qs)) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(u"キャンセル"_qs)) << buttons.join(u'|').toStdString();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(label) << name;
        // Any run of three Latin letters counts as untranslated English; an accelerator such as
        // (&O) has only one letter.
        EXPECT_FALSE(label->text().contains(QRegularExpression(u"[A-Za-z]{3}"_qs)))
            << name << ": " << label->text().toStdString();
    }
}

TEST_F(QtTranslationsTest, ThePrinterChoiceCancelsInJapanese) {
    PrinterChoiceDialog dialog;
    dialog.show();
    EXPECT_TRUE(buttonTexts(dialog).contains(u"キャンセル"_qs))
        << buttonTexts(dialog).join(u'|').toStdString();
}

} // namespace
} // namespace kvx
