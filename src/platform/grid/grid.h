// Grid — the table control of every list and entry table (the SP_ controls), a QTableWidget.
// Cells are addressed by column and row, both counted from 1, through the operations below;
// the QTableWidget functions that take a row first or count from 0 are for layout only.
// Where Qt has a function of the same name counting from 0, the one counting from 1 ends in
// "At" (setColumnHiddenAt, columnWidthAt), so that Qt's own is not hidden and a call reads
// which count it takes.
// Each cell has a kind (text, number, currency, check box, push button, list); a column's
// kind applies to its cells unless a cell has its own. Out-of-range addresses read "" and
// are ignored on write.
//
// Signals report what the user does, never what the program writes: an edit committed in a
// cell or a check box toggled (textChanged), a list choice (comboSelChanged), the current
// cell moved by keyboard or mouse (leaveCell), clicks, push-button cells pressed, keys
// pressed while the grid has the focus (before the grid acts on them), and the focus coming
// into the grid from outside. Keyboard: Enter and Tab move to the next cell, typing starts
// editing, F4 or Alt+Down opens a list (on its chosen entry, or the first one when none is
// chosen, so that Enter takes it and Down Enter the next), Space toggles a check box or
// presses a button;
// F1..F12 are left to the window.
#pragma once

#include "grid/cell_type.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

namespace kvx {

class GridDelegate;

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    int MaxRows() const { return rowCount(); }
    // Rows added are empty and take their column's kind; rows cut off are lost.
    void setMaxRows(int rows);
    int MaxCols() const { return columnCount(); }
    void setMaxCols(int cols);

    // The current cell; 0 and 0 when there is none.
    int activeCol() const { return currentColumn() + 1; }
    int activeRow() const { return currentRow() + 1; }
    // Makes a cell current (its cursor moves there); leaveCell is not raised.
    void setActiveCell(int col, int row);

    // Text of a cell. Number and currency cells read their plain value ("1234", "8.00"); a
    // check box reads "0" or "1"; a list reads its chosen entry ("" when none); a push
    // button its caption. Writing a list chooses the first entry equal to the text (none
    // when there is no such entry); writing a check box sets it on for any value but "",
    // "0" and "False".
    QString GetText(int col, int row) const;
    void SetText(int col, int row, const QString& text);
    // The same for the current cell.
    QString currentText() const;
    void setCurrentText(const QString& text);

    // Kinds. Setting a column's kind resets every cell of the column to it.
    void setColumnType(int col, const CellType& type);
    void setCellType(int col, int row, const CellType& type);
    CellType cellType(int col, int row) const;

    // List cells: entries handed over as one text separated by tab characters; the choice
    // is reset to none. The current index is -1 when nothing is chosen.
    void setComboList(int col, int row, const QString& tabSeparatedEntries);
    QStringList comboList(int col, int row) const;
    int TypeComboBoxCurSel(int col, int row) const;
    // An index outside the list chooses nothing.
    void setTypeComboBoxCurSel(int col, int row, int index);

    // Rows keep their number: inserting pushes the last rows out, deleting brings empty rows
    // in at the bottom (the grid helpers adjust MaxRows around these). A row outside
    // 1..MaxRows does nothing. DeleteRows returns the number of rows it removed.
    void InsertRows(int row, int count);
    int DeleteRows(int row, int count);
    // Exchanges everything the cells of two rows hold: text, kinds, lists, colours, locks.
    void swapRows(int row1, int row2);

    // Appearance, counted from 1. For colours and locks, column or row -1 stands for all.
    void setColumnHiddenAt(int col, bool hidden);
    bool isColumnHiddenAt(int col) const;
    void setRowHiddenAt(int row, bool hidden);
    bool isRowHiddenAt(int row) const;
    void setColumnWidthAt(int col, int pixels);
    int columnWidthAt(int col) const;
    void setRowHeightAt(int row, int pixels);
    void setBackColor(int col, int row, const QColor& color);
    QColor backColor(int col, int row) const;
    void setForeColor(int col, int row, const QColor& color);
    QColor foreColor(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    bool isLocked(int col, int row) const;
    // A read-only grid takes no input in any cell; push buttons still work.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setColumnHeader(int col, const QString& text);
    QString columnHeader(int col) const;
    void setRowHeader(int row, const QString& text);
    void setColumnHeadersVisible(bool visible);
    void setRowHeadersVisible(bool visible);
    // Entry walk (entry tables): Enter and Tab pass over locked cells and push buttons, and
    // at the last cell that takes input Enter moves the focus on to the next control, as
    // Tab does, so a clerk goes through a whole window with Enter.
    // A choice taken from a cell's list also moves on, as Enter does.
    void setEntryWalk(bool on) { m_entryWalk = on; }
    bool entryWalk() const { return m_entryWalk; }
    // Whole rows are selected (list grids) instead of single cells.
    void setRowSelect(bool wholeRows);
    // Enter opens what the cursor is on (a list's record, a calendar's day): it emits
    // enterActivated and does not move the cursor.
    void setEnterActivates(bool on) { m_enterActivates = on; }

    // Writes the header row and the visible cells as a new .xlsx workbook with one sheet of
    // the given name. False when the name is not a valid sheet name or the file cannot be
    // written.
    bool ExportToExcel(const QString& path, const QString& sheetName) const;

    // Ends an edit in progress, keeping what was typed (before the window reads the grid).
    void commitEdit();
    bool isEditing() const { return !m_editor.isNull(); }
    // The focus of the window is in the grid or its cell editor. Only then is the current
    // cell drawn strong; elsewhere it stays pale, so one window shows one cursor.
    bool hasFocusWithin() const;

signals:
    void textChanged(int col, int row);
    void comboSelChanged(int col, int row);
    void leaveCell(int oldCol, int oldRow, int newCol, int newRow);
    void clickedAt(int col, int row);
    void doubleClickedAt(int col, int row);
    void buttonClicked(int col, int row);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void enterActivated(int col, int row);
    void focusReceived();
    // A cell's editor was made (a text cell's line edit, a list cell's drop-down).
    void editorOpenedAt(int col, int row, QWidget* editor);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;

    bool contains(int col, int row) const;
    QTableWidgetItem* cell(int col, int row) const;
    QTableWidgetItem* ensureCell(int col, int row);
    QString storedValue(int col, int row) const;
    void storeValue(int col, int row, const QString& value);
    void storeIndex(int col, int row, int index);
    void refreshCell(int col, int row);
    void applyInputMode();
    template <typename F> void forCells(int col, int row, F&& action);
    bool inGrid(const QWidget* widget) const;

    // Keyboard and editing (grid_input.cpp).
    bool moveToNextCell(bool forward);
    void moveOnByEnter(bool forward);
    void openList();
    void actOnCell(int col, int row);
    void editorOpened(QWidget* editor, int col, int row) {
        m_editor = editor;
        emit editorOpenedAt(col, row, editor);
    }
    void enterPressedInEditor(bool backwards);
    bool takePopupWanted();

    // What the user did, reported by the input handling and the editors.
    bool acceptsInput(int col, int row) const;
    void userSetText(int col, int row, const QString& text);
    void userSetIndex(int col, int row, int index);
    void userToggle(int col, int row);
    void userPress(int col, int row);

    GridDelegate* m_delegate;
    QList<CellType> m_columnTypes;
    bool m_readOnly = false;
    bool m_entryWalk = false;
    bool m_enterActivates = false;
    bool m_settingCurrent = false;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_pressed;
    bool m_enterPending = false;
    bool m_enterBackwards = false;
    bool m_popupWanted = false;
};

} // namespace kvx
