// Window conventions: the grid helpers with their row counts, the function keys of a
// window, Enter as Tab, and the modal opener that tests take over.
#include "forms/function_key_form.h"
#include "forms/grid_helpers.h"
#include "forms/grid_printing.h"
#include "forms/modal.h"
#include "spreadsheet/cups_printers.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// Column 1 of every row, counting rows and columns from 1, so one list can be compared with the
// whole grid.
QStringList column1(const Grid& grid) {
    QStringList texts;
    for (int row = 1; row <= grid.MaxRows(); ++row)
        texts << GetCellText(grid, 1, row);
    return texts;
}

class GridHelpers : public ::testing::Test {
protected:
    // Resets the grid to two columns and one row per text, filled in column 1; calling it again
    // starts a fresh case.
    void rows(const QStringList& texts) {
        grid.setMaxCols(2);
        grid.setMaxRows(int(texts.size()));
        for (int row = 1; row <= texts.size(); ++row)
            SetCellText(grid, 1, row, texts[row - 1]);
    }
    Grid grid;
};

TEST_F(GridHelpers, DeleteGridRowLowersTheRowCount) {
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // Each case checks both the remaining texts and MaxRows. Example: from a,b,c, deleting 5 rows
    // at row 2 removes only rows 2 and 3, which leaves a and a count of 1. A start row past the
    // end removes nothing.
    const struct {
        QStringList before;
        int row, count;
        QStringList after;
    } cases[] = {
        {{a, b, c}, 3, 1, {a, b}}, // the last row
        {{a, b, c}, 1, 2, {c}},
        {{a}, 1, 1, {}},        // one row leaves none
        {{a, b, c}, 2, 5, {a}}, // past the end: only the rows there are
        {{a, b}, 3, 1, {a, b}}, // no such row: nothing is lost
        {{}, 1, 1, {}},
    };
    for (const auto& t : cases) {
        rows(t.before);
        DeleteGridRow(grid, t.row, t.count);
        EXPECT_EQ(column1(grid), t.after) << t.before.join(u',').toStdString() << " " << t.row;
        EXPECT_EQ(grid.MaxRows(), t.after.size());
    }
}

TEST_F(GridHelpers, InsertGridRowRaisesTheRowCount) {
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    rows({a, b});
    // Row 3 of a two-row grid is one past the end, so a blank row is appended. Inserting 2 rows at
    // row 1 then moves a and b down to rows 3 and 4.
    InsertGridRow(grid, 3, 1); // appended after the last row
    EXPECT_EQ(column1(grid), QStringList({a, b, QString()}));
    InsertGridRow(grid, 1, 2);
    EXPECT_EQ(column1(grid), QStringList({QString(), QString(), a, b, QString()}));
    rows({});
    InsertGridRow(grid, 1, 1);
    EXPECT_EQ(grid.MaxRows(), 1);
}

TEST_F(GridHelpers, CellTextsAndListIndexes) {
    rows({QString(), QString()});
    // A long becomes its decimal text, and a null variant leaves the cell empty.
    SetCellText(grid, 2, 1, Variant::fromLong(5000));
    SetCellText(grid, 2, 2, Variant::null());
    EXPECT_EQ(GetCellText(grid, 2, 1), QStringLiteral("5000"));
    EXPECT_EQ(GetCellText(grid, 2, 2), QString());

    grid.setColumnType(1, CellType::comboBox());
    grid.setColumnType(2, CellType::comboBox());
    // Lists are tab-separated items indexed from 0, so index 2 of column 1 is 日帰り and index 2 of
    // column 2 is 1.
    grid.setComboList(1, 2, QStringLiteral("(全て)\t宿泊\t日帰り"));
    grid.setComboList(2, 2, QStringLiteral("*\t0\t1"));
    SetComboIndex(grid, 1, 2, 2);
    EXPECT_EQ(grid.activeCol(), 1);
    // The index, not the text, is carried across, so column 2 shows its own item 2.
    CopyComboIndex(grid, 1, 2, 2);
    EXPECT_EQ(GetCellText(grid, 2, 2), QStringLiteral("1"));
    EXPECT_EQ(grid.activeCol(), 2); // making a cell current moves the cursor there
    // Row 1 has no list, so its index is -1; reading it still makes that cell current.
    EXPECT_EQ(GetComboIndex(grid, 1, 1), -1);
    EXPECT_EQ(grid.activeRow(), 1);
}

// Key presses as the platform delivers them: through the application, to the focus widget.
void sendKey(QWidget* target, int key, const QString& text = {}) {
    // Press and release are both sent synchronously, so handlers acting on either have run when
    // sendKey returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text) {
    // Only lowercase a to z map onto Qt::Key_A onward; the character also goes in as the event
    // text, which is what an editor inserts.
    for (QChar c : text)
        sendKey(target, Qt::Key_A + (c.unicode() - u'a'), QString(c));
}

bool waitForActive(QWidget& window) {
    // Activation arrives later from the window system, so this polls for up to 5 seconds. The
    // tests need it because keys go to QApplication::focusWidget().
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.isActiveWindow();
}

// A window with F5 "保存(F5)" and F12 "終了(F12)", a grid and two fields.
class KeyPreview : public ::testing::Test {
protected:
    // Captions are keyed by the 0-based button index, so 4 is F5 and 11 is F12. Button 4's click
    // appends the text of grid cell (1,1), so saved records both how often F5 acted and what the
    // cell held each time.
    KeyPreview() {
        auto* layout = new QVBoxLayout(&form);
        first = new QLineEdit(&form);
        second = new QLineEdit(&form);
        grid = new Grid(&form);
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        grid->setColumnType(2, CellType::comboBox());
        grid->setComboList(2, 1, QStringLiteral("車\t電車"));
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(grid);
        layout->addWidget(form.functionKeyBar());
        form.setFunctionCaptions(
            {{4, QStringLiteral("保存(F5)")}, {11, QStringLiteral("終了(F12)")}});
        QObject::connect(form.functionButton(4), &QPushButton::clicked, &form,
                         [this] { saved << GetCellText(*grid, 1, 1); });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(waitForActive(form));
    }
    void key(Qt::Key k) {
        // Sends the key to whichever widget has the focus, then processes events so that queued
        // clicks and focus moves finish before the checks.
        sendKey(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }

    FunctionKeyForm form;
    QLineEdit* first;
    QLineEdit* second;
    Grid* grid;
    QStringList saved;
};

TEST_F(KeyPreview, ButtonsAreNamedByIndex) {
    // Each button is found by the object name BT_FUNCXXXX_ followed by the same 0-based index.
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("BT_FUNCXXXX_%1").arg(i)),
                  form.functionButton(i));
    EXPECT_EQ(form.functionButton(4)->text(), QStringLiteral("保存(F5)"));
}

TEST_F(KeyPreview, F5PressesButton4FromAnyControl) {
    first->setFocus();
    key(Qt::Key_F5);
    EXPECT_EQ(saved.size(), 1);
    // In the middle of a grid edit: what was typed counts, and the edit ends.
    grid->setFocus();
    grid->setActiveCell(1, 1);
    // The first letter goes to the grid and opens an editor, and the rest go to the editor, which
    // now has the focus. F5 must commit xyz before the click handler reads the cell, after the
    // first press saved the empty cell.
    typeText(grid, QStringLiteral("x"));
    ASSERT_TRUE(grid->isEditing());
    typeText(QApplication::focusWidget(), QStringLiteral("yz"));
    key(Qt::Key_F5);
    EXPECT_EQ(saved, QStringList({QString(), QStringLiteral("xyz")}));
    EXPECT_FALSE(grid->isEditing());
}

TEST_F(KeyPreview, KeysWithoutCaptionDoNothingAndReachTheControl) {
    first->setFocus();
    // F3 has no caption; clearing caption 4 turns F5 off the same way.
    key(Qt::Key_F3);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(saved.isEmpty());
    form.setFunctionCaption(4, QString());
    key(Qt::Key_F5);
    EXPECT_TRUE(saved.isEmpty());
    // F4 has no button here, so a list cell gets it.
    grid->setFocus();
    grid->setActiveCell(2, 1);
    // Column 2 is a combo column with a list in row 1, and F4 opens its editor.
    key(Qt::Key_F4);
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(KeyPreview, F12ClosesTheWindow) {
    second->setFocus();
    key(Qt::Key_F12);
    EXPECT_FALSE(form.isVisible());
    // Closing by F12 counts as a cancel.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// Enter moves on from field to field but never presses a function button: the window stays,
// nothing is saved. A field the window keeps for itself (a search) gets its Enter.
TEST_F(KeyPreview, EnterMovesOnAndNeverSaves) {
    first->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Key_Enter is the keypad key, checked separately from Return.
    key(Qt::Key_Enter);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(saved.isEmpty());

    int searched = 0;
    QObject::connect(first, &QLineEdit::returnPressed, &form, [&] { ++searched; });
    // Once first is listed, Return there fires its returnPressed, and the focus stays put.
    form.setEnterActsIn({first});
    first->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// Enter on a focused ordinary button presses it (the function buttons never take the focus).
TEST_F(KeyPreview, EnterPressesAFocusedButton) {
    auto* lookup = new QPushButton(QStringLiteral("検索"), &form);
    form.layout()->addWidget(lookup);
    // The form is already shown, so a button added now must be shown by hand.
    lookup->show();
    int pressed = 0;
    QObject::connect(lookup, &QPushButton::clicked, &form, [&] { ++pressed; });
    lookup->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(form.functionButton(4)->focusPolicy(), Qt::NoFocus);
}

// Esc is the close key, through the window's own close guard; in a cell being edited it only
// ends the edit.
TEST_F(KeyPreview, EscapeClosesThroughTheGuardAfterEndingAnEdit) {
    grid->setFocus();
    grid->setActiveCell(1, 1);
    typeText(grid, QStringLiteral("x"));
    ASSERT_TRUE(grid->isEditing());
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(form.isVisible());

    bool refuse = true;
    // Swallows Close while refuse is true: ignore() plus returning true keeps the event from the
    // form. Flipping refuse between presses shows that Escape goes through the normal close event.
    struct Guard : QObject {
        bool* refuse;
        explicit Guard(bool* r) : refuse(r) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close && *refuse) {
                event->ignore();
                return true;
            }
            return false;
        }
    } guard(&refuse);
    form.installEventFilter(&guard);
    first->setFocus();
    key(Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    refuse = false;
    key(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(saved.isEmpty());
}

TEST(Modal, TestsTakeOverTheModalWindow) {
    QDialog child;
    child.setObjectName(QStringLiteral("FR_SCDLYMDX"));
    QString seen;
    // setModalHandler returns the handler it replaced, which is put back at the end so the next
    // test gets the real modal loop.
    const ModalHandler previous = setModalHandler([&](QDialog& dialog) {
        seen = dialog.objectName();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(showModal(child), QDialog::Accepted);
    EXPECT_EQ(seen, QStringLiteral("FR_SCDLYMDX"));
    setModalHandler(previous);
}

TEST(Modal, WithoutAHandlerTheWindowRunsModally) {
    QDialog child;
    // singleShot(0) fires inside the dialog's own event loop once showModal has started it, and
    // done(7) shows that the code comes back unchanged.
    QTimer::singleShot(0, &child, [&] {
        EXPECT_TRUE(child.isVisible());
        child.done(7);
    });
    EXPECT_EQ(showModal(child), 7);
}

// A staff grid printed into a temporary application folder, with TMPDIR of its own so
// that the temporary workbook can be seen to go.
class GridPrinting : public ::testing::Test {
protected:
    // temp is created first, under the old TMPDIR; then TMPDIR points into it, so temporaryFiles()
    // sees the workbook. The destructor body restores both settings before the members, declared
    // in this order, are destroyed.
    GridPrinting() : previousFolder(appFolder()), previousTemp(qgetenv("TMPDIR")) {
        setAppFolder(app.path());
        qputenv("TMPDIR", temp.path().toUtf8());
        grid.setMaxCols(3);
        grid.setMaxRows(2);
        grid.setColumnHeader(1, QStringLiteral("利用者ID"));
        grid.setColumnHeader(2, QStringLiteral("利用名（漢字）"));
        grid.setColumnHeader(3, QStringLiteral("権限"));
        // SetText takes column, then row: row 1 holds an ID and a name, row 2 only an ID, and
        // column 3 stays empty.
        grid.SetText(1, 1, QStringLiteral("yamada"));
        grid.SetText(2, 1, QStringLiteral("山田花子"));
        grid.SetText(1, 2, QStringLiteral("sato"));
    }
    ~GridPrinting() override {
        setAppFolder(previousFolder);
        qputenv("TMPDIR", previousTemp);
    }
    QStringList temporaryFiles() const { return QDir(temp.path()).entryList(QDir::Files); }

    test::TempAppDir app;
    QTemporaryDir temp;
    QString previousFolder;
    QByteArray previousTemp;
    // Records each message the print code shows, read back through shown().
    test::ScriptedMessages messages;
    Grid grid;
};

TEST_F(GridPrinting, AFailedExportIsToldAndNothingIsLeft) {
    // The slash in this name makes the export fail. Exactly one exclamation message must appear,
    // and no temporary file may remain.
    EXPECT_FALSE(PrintGridViaSpreadsheet(grid, QStringLiteral("bad/name")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("印刷処理中にエラーが発生しました。"));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

// Needs LibreOffice's soffice, and is skipped when a default printer exists, so nothing reaches
// paper.
TEST_F(GridPrinting, TheGridIsRenderedAndTheWorkbookRemoved) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    if (!defaultPrinter().isEmpty())
        GTEST_SKIP() << "a default printer is set up; the test prints nothing on paper";
    ASSERT_TRUE(PrintGridViaSpreadsheet(grid, QStringLiteral("FR_MSTSYAIN")));
    EXPECT_TRUE(temporaryFiles().isEmpty());
    // The print leaves one PDF in the output folder of the application folder. pdftotext with -
    // writes that PDF's text to standard output, where the header and a cell are looked for.
    const QStringList pdfs =
        QDir(app.file(QStringLiteral("output"))).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {app.file(QStringLiteral("output/") + pdfs[0]), QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("利用者ID"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("山田花子"))) << printed.toStdString();
}

} // namespace
} // namespace kvx
