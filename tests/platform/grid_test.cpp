// The grid as the windows use it: cell kinds and their texts, lists, rows, keyboard and
// mouse, and the workbook export.
#include "grid/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// Rows are numbered from 1 to MaxRows, as the grid's own functions count.
QStringList columnTexts(const Grid& grid, int col) {
    QStringList texts;
    for (int row = 1; row <= grid.MaxRows(); ++row)
        texts << grid.GetText(col, row);
    return texts;
}

class GridFixture : public ::testing::Test {
protected:
    // Every GridFixture test starts with 3 columns and 4 rows.
    GridFixture() {
        grid.setMaxCols(3);
        grid.setMaxRows(4);
    }
    void fillColumn1(const QStringList& texts) {
        for (int row = 1; row <= texts.size(); ++row)
            grid.SetText(1, row, texts[row - 1]);
    }
    Grid grid;
};

TEST_F(GridFixture, TextOfCells) {
    // Cells are addressed as (column, row) from 1. Writes outside the grid are dropped, and reads
    // outside it, including (0,0), give an empty string.
    EXPECT_EQ(grid.GetText(2, 3), QString());
    grid.SetText(2, 3, QStringLiteral("山田"));
    EXPECT_EQ(grid.GetText(2, 3), QStringLiteral("山田"));
    grid.SetText(4, 1, QStringLiteral("x")); // outside: ignored
    grid.SetText(1, 5, QStringLiteral("x"));
    EXPECT_EQ(grid.GetText(4, 1), QString());
    EXPECT_EQ(grid.GetText(0, 0), QString());
    grid.setActiveCell(2, 3);
    EXPECT_EQ(grid.currentText(), QStringLiteral("山田"));
    grid.setCurrentText(QStringLiteral("田中"));
    EXPECT_EQ(grid.GetText(2, 3), QStringLiteral("田中"));
    EXPECT_EQ(grid.activeCol(), 2);
    EXPECT_EQ(grid.activeRow(), 3);
}

TEST_F(GridFixture, NumberCurrencyAndCheckBoxTexts) {
    grid.setColumnType(1, CellType::currency());
    // 99'9900 units is 99.99 with 2 places shown. SetText does not apply this limit, as the
    // "99999999999.995" case keeps 100000000000.00.
    grid.setColumnType(2, CellType::number(Currency(), Currency::fromUnits(99'9900), 2));
    grid.setColumnType(3, CellType::checkBox());
    struct Case {
        // read is what GetText returns, with no separators. shown is the item's display text,
        // grouped by thousands. A currency cell rounds to whole yen half away from zero, so
        // "199.5" becomes 200 and "-0.5" becomes -1. "12,34" is kept as written, not read as 1234.
        // A check box stores "1" or "0" and shows no text.
        int col;
        QString written, read, shown;
    } cases[] = {
        {1, QStringLiteral("1234567"), QStringLiteral("1234567"), QStringLiteral("1,234,567")},
        {1, QStringLiteral("1,000"), QStringLiteral("1000"), QStringLiteral("1,000")},
        {1, QStringLiteral("199.5"), QStringLiteral("200"), QStringLiteral("200")},
        {1, QStringLiteral("-0.4"), QStringLiteral("0"), QStringLiteral("0")},
        {1, QString(), QString(), QString()},
        {2, QStringLiteral("8"), QStringLiteral("8.00"), QStringLiteral("8.00")},
        {2, QStringLiteral("10.005"), QStringLiteral("10.01"), QStringLiteral("10.01")},
        // Rounded once from the digits written, where a double would fall just below the half.
        {2, QStringLiteral("1.005"), QStringLiteral("1.01"), QStringLiteral("1.01")},
        {2, QStringLiteral("0.285"), QStringLiteral("0.29"), QStringLiteral("0.29")},
        {2, QStringLiteral("0.00495"), QStringLiteral("0.00"), QStringLiteral("0.00")},
        {2, QStringLiteral("99999999999.995"), QStringLiteral("100000000000.00"),
         QStringLiteral("100000000000.00")},
        {1, QStringLiteral("1234.56785"), QStringLiteral("1235"), QStringLiteral("1,235")},
        {1, QStringLiteral("9,999,999,999.4999"), QStringLiteral("9999999999"),
         QStringLiteral("9,999,999,999")},
        {1, QStringLiteral("9,999,999,999.9999"), QStringLiteral("10000000000"),
         QStringLiteral("10,000,000,000")},
        {1, QStringLiteral("-0.5"), QStringLiteral("-1"), QStringLiteral("-1")},
        {1, QStringLiteral("12,34"), QStringLiteral("12,34"), QStringLiteral("12,34")},
        {3, QStringLiteral("1"), QStringLiteral("1"), QString()},
        {3, QStringLiteral("True"), QStringLiteral("1"), QString()},
        {3, QStringLiteral("0"), QStringLiteral("0"), QString()},
        {3, QString(), QStringLiteral("0"), QString()},
    };
    for (const Case& c : cases) {
        grid.SetText(c.col, 1, c.written);
        EXPECT_EQ(grid.GetText(c.col, 1), c.read) << c.written.toStdString();
        // item() uses Qt's rows and columns counted from 0, hence c.col - 1.
        EXPECT_EQ(grid.item(0, c.col - 1)->text(), c.shown) << c.written.toStdString();
    }
    // A check-box cell that was never written reads "0", not empty.
    EXPECT_EQ(grid.GetText(3, 4), QStringLiteral("0")); // never written
}

TEST_F(GridFixture, ListCells) {
    grid.setColumnType(2, CellType::comboBox());
    // The list text is split at tabs. The selection stays -1 until something is chosen.
    grid.setComboList(2, 1, QStringLiteral("課税\t非課税"));
    EXPECT_EQ(grid.comboList(2, 1),
              QStringList({QStringLiteral("課税"), QStringLiteral("非課税")}));
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), -1);
    EXPECT_EQ(grid.GetText(2, 1), QString());
    grid.setTypeComboBoxCurSel(2, 1, 1);
    EXPECT_EQ(grid.GetText(2, 1), QStringLiteral("非課税"));
    // Writing a list entry's text selects its index. Writing other text, or setting an index past
    // the list's end, leaves -1.
    grid.SetText(2, 1, QStringLiteral("課税"));
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), 0);
    grid.SetText(2, 1, QStringLiteral("ない"));
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), -1);
    grid.setTypeComboBoxCurSel(2, 1, 2);
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), -1);
    grid.setTypeComboBoxCurSel(2, 1, 0);
    grid.setComboList(2, 1, QStringLiteral("1\t2\t3"));
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), -1); // a new list starts with no choice
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 2), -1); // a cell never given a list
}

TEST_F(GridFixture, RowsKeepTheirCountOnInsertAndDelete) {
    fillColumn1(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Inserting at row 2 pushes the rest down and drops the last row, so "d" is lost and the count
    // stays 4.
    grid.InsertRows(2, 1);
    EXPECT_EQ(columnTexts(grid, 1), QStringList({QStringLiteral("a"), QString(),
                                                 QStringLiteral("b"), QStringLiteral("c")}));
    // DeleteRows returns how many rows it removed and adds empty rows at the bottom. From row 4,
    // only one row exists, and from row 5 none do. Inserting there does not grow the grid.
    EXPECT_EQ(grid.DeleteRows(1, 2), 2);
    EXPECT_EQ(columnTexts(grid, 1),
              QStringList({QStringLiteral("b"), QStringLiteral("c"), QString(), QString()}));
    EXPECT_EQ(grid.DeleteRows(4, 5), 1); // only the rows there are
    EXPECT_EQ(grid.DeleteRows(5, 1), 0);
    grid.InsertRows(5, 1);
    EXPECT_EQ(grid.MaxRows(), 4);
}

TEST_F(GridFixture, NewRowsTakeTheColumnKind) {
    grid.setColumnType(3, CellType::checkBox());
    // Rows added by setMaxRows take the column's type. A later setCellType overrides it for one
    // cell until setColumnType is applied again.
    grid.setMaxRows(6);
    EXPECT_EQ(grid.cellType(3, 6).kind, CellKind::CheckBox);
    EXPECT_EQ(grid.GetText(3, 6), QStringLiteral("0"));
    grid.setCellType(3, 6, CellType::text(6, InputMode::HalfWidth));
    EXPECT_EQ(grid.cellType(3, 6).maxLength, 6);
    grid.setColumnType(3, CellType::currency());
    EXPECT_EQ(grid.cellType(3, 6).kind, CellKind::Currency);
}

// The grid's own layout functions count from 1 and end in "At"; Qt's, counting from 0, stay
// reachable beside them.
TEST_F(GridFixture, LayoutCountsFromOneBesideQtsOwn) {
    // setColumnHiddenAt(2) hides Qt's column 1, and Qt's setRowHidden(3) hides the grid's row 4.
    grid.setColumnHiddenAt(2, true);
    EXPECT_TRUE(grid.isColumnHidden(1));
    grid.setRowHidden(3, true);
    EXPECT_TRUE(grid.isRowHiddenAt(4));
    EXPECT_FALSE(grid.isRowHiddenAt(3));
    grid.setColumnWidthAt(1, 77);
    EXPECT_EQ(grid.columnWidth(0), 77);
    grid.setColumnWidth(2, 55);
    EXPECT_EQ(grid.columnWidthAt(3), 55);
    grid.setColumnHiddenAt(0, true); // outside: ignored
    EXPECT_FALSE(grid.isColumnHidden(0));
}

TEST_F(GridFixture, RowExchangeMovesEverything) {
    grid.setColumnType(2, CellType::comboBox());
    grid.SetText(1, 1, QStringLiteral("上"));
    grid.setComboList(2, 1, QStringLiteral("x\ty"));
    grid.setTypeComboBoxCurSel(2, 1, 1);
    grid.setBackColor(1, 1, QColor(255, 128, 192));
    grid.setLocked(1, 1, true);
    grid.SetText(1, 3, QStringLiteral("下"));
    // Text, list, selection, colour and lock all move with the row. Row 1 ends with no list, so
    // its selection reads -1.
    grid.swapRows(1, 3);
    EXPECT_EQ(grid.GetText(1, 1), QStringLiteral("下"));
    EXPECT_EQ(grid.GetText(1, 3), QStringLiteral("上"));
    EXPECT_EQ(grid.GetText(2, 3), QStringLiteral("y"));
    EXPECT_EQ(grid.TypeComboBoxCurSel(2, 1), -1);
    EXPECT_EQ(grid.backColor(1, 3), QColor(255, 128, 192));
    EXPECT_TRUE(grid.isLocked(1, 3));
    EXPECT_FALSE(grid.isLocked(1, 1));
}

TEST_F(GridFixture, ColoursAndLocksForWholeRowsAndColumns) {
    // A -1 for the column or the row applies the setting to the whole row or column.
    grid.setForeColor(-1, 2, Qt::blue);
    grid.setLocked(3, -1, true);
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(grid.foreColor(col, 2), QColor(Qt::blue));
    EXPECT_NE(grid.foreColor(1, 1), QColor(Qt::blue));
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(grid.isLocked(3, row));
    EXPECT_FALSE(grid.isLocked(2, 1));
}

// A grid in a window that notes the keys the grid leaves to it.
class KeyWindow : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

class GridKeys : public ::testing::Test {
protected:
    // Column 3 is hidden, column 2 holds lists and column 4 takes numbers from 0 to 99. The window
    // must be active for simulated keys to reach the focus widget.
    GridKeys() : grid(new Grid(&window)) {
        grid->setMaxCols(4);
        grid->setMaxRows(3);
        grid->setColumnHiddenAt(3, true);
        grid->setColumnType(2, CellType::comboBox());
        grid->setColumnType(4, CellType::number(0, 99));
        for (int row = 1; row <= 3; ++row)
            grid->setComboList(2, row, QStringLiteral("車\t電車\tバス\tその他"));
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->setActiveCell(1, 1);
    }
    // While a cell is being edited, this is the editor, so keys go where a user's would.
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focus(), k, modifiers);
        QApplication::processEvents(); // Enter in an editor is handled queued
    }
    void typeText(const QString& text) {
        // toLatin1 limits typed text to Latin-1. Full-width input is sent as input-method events
        // instead.
        for (QChar c : text)
            QTest::keyClick(focus(), c.toLatin1());
    }
    QPair<int, int> at() const { return {grid->activeCol(), grid->activeRow()}; }

    KeyWindow window;
    Grid* grid;
};

TEST_F(GridKeys, EnterAndTabMoveOnSkippingHiddenColumns) {
    // From (1,1), Return goes to (2,1). Tab skips hidden column 3 to reach (4,1). Enter at the
    // last column wraps to (1,2), and Backtab goes back to (4,1).
    key(Qt::Key_Return);
    EXPECT_EQ(at(), qMakePair(2, 1));
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), qMakePair(4, 1));
    key(Qt::Key_Enter);
    EXPECT_EQ(at(), qMakePair(1, 2));
    key(Qt::Key_Backtab);
    EXPECT_EQ(at(), qMakePair(4, 1));
    grid->setActiveCell(4, 3);
    key(Qt::Key_Return); // the last cell: Enter stays in the grid
    EXPECT_EQ(at(), qMakePair(4, 3));
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST_F(GridKeys, TypingStartsEditingAndEnterCommits) {
    QSignalSpy changed(grid, &Grid::textChanged);
    grid->SetText(1, 1, QStringLiteral("old"));
    // Writes made by the program emit nothing. Only the commit of typed text emits textChanged,
    // once, with (column, row).
    EXPECT_EQ(changed.count(), 0); // the program's writes are not reported
    typeText(QStringLiteral("New"));
    EXPECT_TRUE(grid->isEditing());
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("New"));
    EXPECT_EQ(at(), qMakePair(2, 1));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), QList<QVariant>({1, 1}));
}

TEST_F(GridKeys, TabInAnEditorCommitsAndMovesOnce) {
    typeText(QStringLiteral("ab"));
    // Tab commits the editor and moves one cell, not two.
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("ab"));
    EXPECT_EQ(at(), qMakePair(2, 1));
}

TEST_F(GridKeys, EscapeDropsTheEdit) {
    grid->SetText(1, 1, QStringLiteral("keep"));
    typeText(QStringLiteral("x"));
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("keep"));
}

TEST_F(GridKeys, CommitEditKeepsWhatWasTyped) {
    typeText(QStringLiteral("typed"));
    grid->commitEdit();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("typed"));
}

TEST_F(GridKeys, LockedAndReadOnlyCellsTakeNoInput) {
    // Typing neither opens an editor in a locked cell nor changes any cell in a read-only grid.
    grid->setLocked(1, 1, true);
    typeText(QStringLiteral("x"));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->GetText(1, 1), QString());
    grid->setLocked(1, 1, false);
    grid->setReadOnly(true);
    typeText(QStringLiteral("x"));
    EXPECT_EQ(grid->GetText(1, 1), QString());
}

TEST_F(GridKeys, NumberCellsRefuseWhatIsOutOfRange) {
    grid->SetText(4, 1, QStringLiteral("5"));
    grid->setActiveCell(4, 1);
    // 150 is above the column's 99, so the old "5" stays. The letter is filtered as typed, which
    // leaves 42.
    typeText(QStringLiteral("150"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->GetText(4, 1), QStringLiteral("5"));
    grid->setActiveCell(4, 1);
    typeText(QStringLiteral("4a2")); // the letter is not taken
    key(Qt::Key_Return);
    EXPECT_EQ(grid->GetText(4, 1), QStringLiteral("42"));
}

TEST_F(GridKeys, F4OpensAListAndAChoiceIsReported) {
    QSignalSpy chosen(grid, &Grid::comboSelChanged);
    grid->setActiveCell(2, 1);
    key(Qt::Key_F4);
    QApplication::processEvents();
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    combo->setCurrentIndex(2);
    // Emitting activated directly stands in for a user's choice once the popup is closed.
    // comboSelChanged then reports (column, row).
    emit combo->activated(2);
    EXPECT_EQ(grid->TypeComboBoxCurSel(2, 1), 2);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0), QList<QVariant>({2, 1}));
    EXPECT_TRUE(window.keys.isEmpty()); // F4 on a list is the list's
}

TEST_F(GridKeys, AltDownOpensAListAndTypedLettersChoose) {
    grid->setComboList(2, 2, QStringLiteral("一般\t特権"));
    grid->setActiveCell(2, 2);
    key(Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    key(Qt::Key_Escape);

    grid->setComboList(2, 3, QStringLiteral("alpha\tbeta\tgamma"));
    grid->setActiveCell(2, 3);
    // The typed letter picks the first entry that starts with it.
    typeText(QStringLiteral("g"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->GetText(2, 3), QStringLiteral("gamma"));
}

TEST_F(GridKeys, AnOpenListStartsOnItsEntrySoEnterTakesItAndDownTheNext) {
    // What the cell held, the keys in the open list, what it holds after.
    const struct {
        int before;
        QList<Qt::Key> keys;
        int after;
    } cases[] = {
        {-1, {Qt::Key_Return}, 0},
        {-1, {Qt::Key_Down, Qt::Key_Return}, 1},
        {2, {Qt::Key_Return}, 2},
        {2, {Qt::Key_Down, Qt::Key_Return}, 3},
        {2, {Qt::Key_Up, Qt::Key_Return}, 1},
    };
    for (const auto& c : cases) {
        grid->setTypeComboBoxCurSel(2, 1, c.before);
        grid->setFocus();
        grid->setActiveCell(2, 1);
        key(Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents(); // the list opens queued
        auto* combo = grid->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->view()->isVisible());
        for (Qt::Key k : c.keys)
            QTest::keyClick(combo->view(), k);
        QApplication::processEvents();
        EXPECT_EQ(grid->TypeComboBoxCurSel(2, 1), c.after) << c.before << " " << c.keys.size();
        grid->commitEdit();
        // Deleting the old drop-down now keeps findChild from finding it instead of the next one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old drop-down
    }
}

TEST_F(GridKeys, OnlyTheGridWithTheFocusDrawsItsCurrentCellStrong) {
    auto* other = new Grid(&window);
    other->setMaxCols(2);
    other->setMaxRows(2);
    other->move(0, 150);
    other->show();
    other->setActiveCell(1, 1);
    // How far the corner of a grid's current cell, away from its text, is from a colour (the
    // style shades the highlight a little).
    const auto cursorFrom = [](Grid& g, QColor colour) {
        const QRect cell = g.visualRect(g.currentIndex());
        const QColor seen =
            g.viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(3, 3));
        return std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
               std::abs(seen.blue() - colour.blue());
    };
    const QColor strong = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor base = grid->palette().color(QPalette::Base);
    EXPECT_LT(cursorFrom(*grid, strong), 30);
    EXPECT_GT(cursorFrom(*other, strong), 120);
    EXPECT_GT(cursorFrom(*other, base), 20); // pale, yet still seen
    other->setFocus();
    QApplication::processEvents();
    EXPECT_LT(cursorFrom(*other, strong), 30);
    EXPECT_GT(cursorFrom(*grid, strong), 120);
}

TEST_F(GridKeys, FunctionKeysGoToTheWindow) {
    // Function keys reach the window even while a cell is being edited. F4 on a cell without a
    // list is passed on too, making six keys.
    for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F12})
        key(k);
    grid->setActiveCell(1, 2);
    typeText(QStringLiteral("x")); // also while a cell is being edited
    key(Qt::Key_F8);
    EXPECT_EQ(window.keys,
              QList<int>({Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F12, Qt::Key_F8}));
    key(Qt::Key_F4); // not a list cell
    EXPECT_EQ(window.keys.size(), 6);
}

TEST_F(GridKeys, KeysArePassedOnToTheWindowCode) {
    // keyPressed carries the key code as its first argument.
    QSignalSpy keys(grid, &Grid::keyPressed);
    key(Qt::Key_Delete);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));
}

TEST_F(GridKeys, CheckBoxesAndButtons) {
    grid->setCellType(1, 1, CellType::checkBox());
    grid->setCellType(1, 2, CellType::button(QStringLiteral("展開")));
    QSignalSpy changed(grid, &Grid::textChanged);
    QSignalSpy pressed(grid, &Grid::buttonClicked);
    // Space and a click each toggle the check box, so it reads 1 and then 0, with two textChanged
    // signals. On a button, Space and a click each emit buttonClicked with (column, row). The
    // button's caption is its text.
    key(Qt::Key_Space);
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("1"));
    const QRect box = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("0"));
    EXPECT_EQ(changed.count(), 2);

    grid->setActiveCell(1, 2);
    key(Qt::Key_Space);
    const QRect button = grid->visualItemRect(grid->item(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1), QList<QVariant>({1, 2}));
    EXPECT_EQ(grid->GetText(1, 2), QStringLiteral("展開"));
    grid->SetText(1, 2, QStringLiteral("縮小"));
    EXPECT_EQ(grid->GetText(1, 2), QStringLiteral("縮小"));
}

TEST_F(GridKeys, LeaveCellReportsTheUsersMovesOnly) {
    QSignalSpy left(grid, &Grid::leaveCell);
    // Moves made by the program are not reported. A user's move emits the old column and row, then
    // the new ones.
    grid->setActiveCell(2, 2);
    EXPECT_EQ(left.count(), 0);
    key(Qt::Key_Down);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.at(0), QList<QVariant>({2, 2, 2, 3}));
}

TEST_F(GridKeys, FocusComingInIsReported) {
    auto* other = new QLineEdit(&window);
    other->show();
    QSignalSpy received(grid, &Grid::focusReceived);
    other->setFocus();
    grid->setActiveCell(1, 1);
    grid->setFocus();
    // An editor opening and closing inside the grid does not count as focus coming in, so only the
    // first entry is reported.
    typeText(QStringLiteral("x")); // an editor inside the grid is not the focus coming in
    key(Qt::Key_Return);
    EXPECT_EQ(received.count(), 1);
}

TEST_F(GridKeys, HalfWidthCellsSwitchTheInputMethodOff) {
    grid->setCellType(1, 1, CellType::text(6, InputMode::HalfWidth));
    grid->setCellType(1, 2, CellType::text(20, InputMode::Japanese));
    typeText(QStringLiteral("abc"));
    // A half-width cell's editor has the input method switched off and the cell's maximum length
    // of 6. A Japanese cell leaves it on.
    EXPECT_FALSE(focus()->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus())->maxLength(), 6);
    key(Qt::Key_Escape);
    grid->setActiveCell(1, 2);
    EXPECT_TRUE(grid->testAttribute(Qt::WA_InputMethodEnabled));
    typeText(QStringLiteral("d"));
    EXPECT_TRUE(focus()->testAttribute(Qt::WA_InputMethodEnabled));
}

// What the input method left full width in a half-width or number cell is stored as meant; a
// Japanese cell keeps what was typed.
TEST_F(GridKeys, FullWidthTypingInAHalfWidthCellIsKeptAsMeant) {
    grid->setCellType(1, 1, CellType::text(20, InputMode::HalfWidth));
    grid->setCellType(2, 1, CellType::number(0, 999));
    grid->setCellType(1, 2, CellType::text(20, InputMode::Japanese));
    const struct {
        int col, row;
        const char16_t* typed;
        const char16_t* stored;
    } cases[] = {{1, 1, u"０３－１２３４　ＡＢ", u"03-1234 AB"},
                 {2, 1, u"２５", u"25"},
                 {1, 2, u"０３　山田", u"０３　山田"}};
    for (const auto& c : cases) {
        grid->setActiveCell(c.col, c.row);
        // Typing one character opens the editor, which is then cleared so that only the committed
        // string remains.
        typeText(QStringLiteral("0"));
        auto* edit = qobject_cast<QLineEdit*>(focus());
        ASSERT_TRUE(edit);
        edit->clear();
        QInputMethodEvent commit; // as the input method hands over what it converted
        commit.setCommitString(QString::fromUtf16(c.typed));
        QApplication::sendEvent(edit, &commit);
        key(Qt::Key_Return);
        // Full-width characters, including the ideographic space and the minus, are stored as
        // their ASCII forms in half-width and number cells.
        EXPECT_EQ(grid->GetText(c.col, c.row), QString::fromUtf16(c.stored));
    }
}

// Money typed into number and currency cells is read exactly, as decimals: the limits hold to
// the last digit and nothing passes through floating point.
TEST_F(GridKeys, MoneyTypedIsTakenExactlyWithinItsLimits) {
    const CellType price = CellType::currency(-9999999, 9999999);
    const CellType amount = CellType::currency(-99999999999, 99999999999);
    const CellType rate = CellType::number(Currency(), Currency::fromUnits(99'9900), 2);
    const CellType quantity = CellType::number(0, 9999);
    const struct {
        const char* what;
        CellType type;
        const char16_t* typed;
        bool inputMethod;       // handed over converted, full width, as the input method does
        // Each case writes "7" first, so a refused entry leaves 7, shown as 7.00 in the two-place
        // rate cell.
        const char16_t* stored; // "7" where the cell refuses it and keeps its value
        const char16_t* shown;
    } cases[] = {
        {"digits", price, u"1234567", false, u"1234567", u"1,234,567"},
        {"separators", price, u"1,234,567", false, u"1234567", u"1,234,567"},
        {"full width", price, u"１，２３４", true, u"1234", u"1,234"},
        {"full-width minus", price, u"－５００", true, u"-500", u"-500"},
        {"the lowest", price, u"-9999999", false, u"-9999999", u"-9,999,999"},
        {"the highest", price, u"9,999,999", false, u"9999999", u"9,999,999"},
        {"one above", price, u"10000000", false, u"7", u"7"},
        {"one below", price, u"-10000000", false, u"7", u"7"},
        {"the largest amount", amount, u"99999999999", false, u"99999999999", u"99,999,999,999"},
        {"one yen more", amount, u"100000000000", false, u"7", u"7"},
        {"beyond money", amount, u"99999999999999999999", false, u"7", u"7"},
        {"the highest rate", rate, u"99.99", false, u"99.99", u"99.99"},
        {"a rate in full width", rate, u"８．２５", true, u"8.25", u"8.25"},
        {"a rate above", rate, u"100", false, u"7.00", u"7.00"},
        {"the largest quantity", quantity, u"9999", false, u"9999", u"9999"},
        {"a quantity above", quantity, u"10000", false, u"7", u"7"},
    };
    for (const auto& c : cases) {
        grid->setCellType(4, 1, c.type);
        grid->SetText(4, 1, QStringLiteral("7"));
        grid->setActiveCell(4, 1);
        const QString typed = QString::fromUtf16(c.typed);
        if (c.inputMethod) {
            typeText(QStringLiteral("0"));
            auto* edit = qobject_cast<QLineEdit*>(focus());
            ASSERT_TRUE(edit) << c.what;
            edit->clear();
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(edit, &commit);
        } else {
            typeText(typed);
        }
        key(Qt::Key_Return);
        EXPECT_EQ(grid->GetText(4, 1), QString::fromUtf16(c.stored)) << c.what;
        EXPECT_EQ(grid->item(0, 3)->text(), QString::fromUtf16(c.shown)) << c.what;
    }
}

// The workbook is read back with unzip, as any other program would read it.
QString zipPart(const QString& file, const QString& part) {
    // The part is read from unzip's standard output. If unzip is missing or fails, the string is
    // empty and the checks that follow fail.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST_F(GridFixture, ExportWritesHeadersAndVisibleCells) {
    QTemporaryDir dir;
    grid.setColumnHeader(1, QStringLiteral("利用者ID"));
    grid.setColumnHeader(2, QStringLiteral("利用名（漢字）"));
    // The hidden column 3 and the hidden row 2 must both be left out of the file.
    grid.setColumnHeader(3, QStringLiteral("隠し"));
    grid.setColumnHiddenAt(3, true);
    grid.setColumnType(2, CellType::currency());
    grid.SetText(1, 1, QStringLiteral("sato"));
    grid.SetText(2, 1, QStringLiteral("12500"));
    grid.SetText(3, 1, QStringLiteral("秘密"));
    grid.SetText(1, 2, QStringLiteral("隠れ行"));
    grid.setRowHiddenAt(2, true);
    const QString file = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(grid.ExportToExcel(file, QStringLiteral("FR_MSTSYAIN")));
    EXPECT_TRUE(zipPart(file, QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("name=\"FR_MSTSYAIN\"")));
    const QString strings = zipPart(file, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("利用者ID")));
    EXPECT_TRUE(strings.contains(QStringLiteral("sato")));
    EXPECT_FALSE(strings.contains(QStringLiteral("秘密")));
    EXPECT_FALSE(strings.contains(QStringLiteral("隠れ行")));
    // The currency cell is written as the number 12500 in the sheet, not as shared text.
    EXPECT_TRUE(zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(QStringLiteral("<v>12500</v>")));
}

TEST_F(GridFixture, ExportFailsWithoutWritingOnBadNameOrPlace) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.xlsx"));
    // Sheet names with a slash, and empty sheet names, are refused before any file is created. A
    // folder that does not exist also fails.
    EXPECT_FALSE(grid.ExportToExcel(file, QStringLiteral("a/b")));
    EXPECT_FALSE(grid.ExportToExcel(file, QString()));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(grid.ExportToExcel(dir.filePath(QStringLiteral("missing/out.xlsx")),
                                    QStringLiteral("Sheet")));
}

} // namespace
} // namespace kvx
