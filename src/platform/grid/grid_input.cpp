// Grid: keyboard, mouse and the end of an edit.
#include "grid/grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace kvx {

// Steps through 0-based cells row by row, wrapping to the next or previous row at each row's end.
// It stops at the first cell that is not hidden and, during an entry walk, not locked and not a
// button. It returns false once the walk passes the grid's first or last cell, leaving the current
// cell unchanged.
bool Grid::moveToNextCell(bool forward) {
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows == 0 || cols == 0)
        return false;
    int row = currentRow();
    int col = currentColumn();
    // With no current cell, the walk starts just outside the grid: the first forward step lands on
    // (0,0), and the first backward step lands on the last column of the last row.
    if (row < 0 || col < 0) {
        row = forward ? 0 : rows - 1;
        col = forward ? -1 : cols;
    }
    const int step = forward ? 1 : -1;
    for (;;) {
        col += step;
        if (col < 0 || col >= cols) {
            col = forward ? 0 : cols - 1;
            row += step;
            if (row < 0 || row >= rows)
                return false;
        }
        // isLocked and cellType take 1-based column and row, hence the +1.
        const bool passedOver =
            m_entryWalk &&
            (isLocked(col + 1, row + 1) || cellType(col + 1, row + 1).kind == CellKind::Button);
        if (!isRowHidden(row) && !isColumnHidden(col) && !passedOver) {
            setCurrentCell(row, col);
            return true;
        }
    }
}

void Grid::moveOnByEnter(bool forward) {
    // Only an entry walk hands focus to the neighbouring widget at the grid's end; otherwise Enter
    // stays on the last cell.
    if (!moveToNextCell(forward) && m_entryWalk)
        focusNextPrevChild(forward);
}

void Grid::commitEdit() {
    // The value is committed before the close, and NoHint keeps closeEditor from moving to another
    // cell.
    if (QWidget* editor = m_editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Only records the key press; closeEditor consumes it, and it counts only when the editor closes
// with SubmitModelCache.
void Grid::enterPressedInEditor(bool backwards) {
    m_enterPending = true;
    m_enterBackwards = backwards;
}

bool Grid::takePopupWanted() {
    // Reading the flag clears it, so one request opens the list at most once.
    return std::exchange(m_popupWanted, false);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers());
    const int key = event->key();
    if (isEditing() && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return; // left over by the editor; closing it moves on
    if (m_enterActivates && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit enterActivated(activeCol(), activeRow());
        return;
    }
    const int col = activeCol();
    const int row = activeRow();
    const CellKind kind = cellType(col, row).kind;
    // Alt+Down, like F4, opens a drop-down cell's list; for other cells F4 falls to the window
    // below.
    const bool altDown = key == Qt::Key_Down && event->modifiers() & Qt::AltModifier;
    if ((key == Qt::Key_F4 || altDown) && kind == CellKind::ComboBox) {
        openList();
        return;
    }
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
        event->ignore(); // the window's
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // At the last cell Enter stays (or, in an entry walk, moves on to the next control),
        // so that it never reaches the window's default button.
        moveOnByEnter(!(event->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!moveToNextCell(key == Qt::Key_Tab))
            event->ignore(); // the focus leaves the grid
        return;
    case Qt::Key_Space:
        // Space acts on check boxes and buttons directly, because edit() never opens an editor for
        // them.
        if (kind == CellKind::CheckBox || kind == CellKind::Button) {
            actOnCell(col, row);
            return;
        }
        break;
    default:
        break;
    }
    const bool wasEditing = isEditing();
    QTableWidget::keyPressEvent(event);
    if (!wasEditing && isEditing())
        event->accept(); // the key went into the new editor
}

void Grid::mousePressEvent(QMouseEvent* event) {
    // The press cell is kept so that a click acts only when it is released on the same cell; a
    // press dragged to another cell does nothing.
    m_pressed = indexAt(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool sameCell = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    QTableWidget::mouseReleaseEvent(event);
    if (sameCell && event->button() == Qt::LeftButton)
        actOnCell(index.column() + 1, index.row() + 1);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellKind kind = cellType(col, row).kind;
    // Returning false keeps the view from opening an editor; check boxes and buttons act through
    // actOnCell instead.
    if (!acceptsInput(col, row) || kind == CellKind::CheckBox || kind == CellKind::Button)
        return false;
    if (kind == CellKind::ComboBox && (trigger == SelectedClicked || trigger == DoubleClicked))
        m_popupWanted = true;
    // The popup flag is set before the editor is created so that it can be seen during creation,
    // and it is cleared when no editor opens so that a stale request can't open a later list.
    const bool opened = QTableWidget::edit(index, trigger, event);
    if (!opened)
        m_popupWanted = false;
    return opened;
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The pending flag is cleared on every close, so that an editor closed some other way does not
    // leave it set for the next close.
    const bool enter =
        std::exchange(m_enterPending, false) && hint == QAbstractItemDelegate::SubmitModelCache;
    const bool next = hint == QAbstractItemDelegate::EditNextItem || (enter && !m_enterBackwards);
    const bool previous =
        hint == QAbstractItemDelegate::EditPreviousItem || (enter && m_enterBackwards);
    // m_editor is cleared before the base close, so commitEdit can't reach a closing editor.
    if (editor == m_editor)
        m_editor = nullptr;
    // Moving on is ours: the next cell is made current, not opened for editing.
    QTableWidget::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if (next)
        moveOnByEnter(true);
    else if (previous)
        moveOnByEnter(false);
}

void Grid::openList() {
    if (isEditing())
        return;
    // edit() checks the cell: only a drop-down cell that accepts input opens, and the flag is
    // taken back otherwise.
    m_popupWanted = true;
    if (!edit(currentIndex(), AllEditTriggers, nullptr))
        m_popupWanted = false;
}

void Grid::actOnCell(int col, int row) {
    switch (cellType(col, row).kind) {
    case CellKind::CheckBox:
        userToggle(col, row);
        break;
    case CellKind::Button:
        userPress(col, row);
        break;
    default:
        break;
    }
}

} // namespace kvx
