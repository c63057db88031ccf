/*
 * Grid keeps each cell's state in data roles on its QTableWidgetItem: the stored value, an
 * optional own type, list entries, the chosen index and a lock flag. The public calls count from 1
 * and convert to Qt's 0-based positions. Every write goes through storeValue or storeIndex, which
 * normalise for the cell's kind and then call refreshCell to derive the shown text and alignment.
 * A cell's type is its item's own type if set, otherwise its column's. m_settingCurrent is raised
 * around programmatic moves of the current cell so that leaveCell reports only what the user does.
 */
#include "grid/grid.h"

#include "grid/grid_delegate.h"
#include "grid/grid_workbook.h"
#include "grid/number_text.h"
#include "ime/input_mode.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <algorithm>

namespace kvx {

namespace {

// Roles past Qt::UserRole hold the cell's real state; DisplayRole is only ever derived from them
// by refreshCell.
constexpr int kValueRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kListRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;
constexpr int kLockedRole = Qt::UserRole + 4;

// Reduces any text to the two stored check-box values: " false " and "0" give "0", while "yes" or
// "2" give "1".
QString checkValue(const QString& text) {
    const QString t = text.trimmed();
    const bool off = t.isEmpty() || t == u'0' || t.compare(u"False", Qt::CaseInsensitive) == 0;
    return off ? QStringLiteral("0") : QStringLiteral("1");
}

// What a cell of the kind holds for the text written into it.
QString normalised(const CellType& type, const QString& text) {
    // A number that parses is rewritten by gridnum::plain with the cell's decimals; text that does
    // not parse is kept as written, and blank text becomes empty.
    switch (type.kind) {
    case CellKind::Number:
    case CellKind::Currency:
        if (const std::optional<Currency> value = gridnum::parse(text, type.decimals))
            return gridnum::plain(*value, type.decimals);
        return text.trimmed().isEmpty() ? QString() : text;
    case CellKind::CheckBox:
        return checkValue(text);
    default:
        return text;
    }
}

} // namespace

// Qt's row-first, 0-based signals are re-emitted column-first and 1-based, so cellClicked(4, 2)
// becomes clickedAt(3, 5).
Grid::Grid(QWidget* parent) : QTableWidget(parent), m_delegate(new GridDelegate(*this)) {
    setItemDelegate(m_delegate);
    setEditTriggers(DoubleClicked | SelectedClicked | AnyKeyPressed);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(true);
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row, int col) { emit clickedAt(col + 1, row + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { emit doubleClickedAt(col + 1, row + 1); });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                // The input method follows every move, programmatic ones included; leaveCell is
                // held back while m_settingCurrent is set, or when there was no previous cell.
                applyInputMode();
                if (!m_settingCurrent && oldRow >= 0 && oldCol >= 0)
                    emit leaveCell(oldCol + 1, oldRow + 1, col + 1, row + 1);
            });
    // Watches focus application-wide, because the cell editor and a list's pop-up are separate
    // widgets. focusReceived fires only on entry from outside, and any crossing repaints so the
    // current cell changes shade.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool wasIn = old && inGrid(old);
        const bool isIn = now && inGrid(now);
        if (isIn && !wasIn)
            emit focusReceived();
        if (isIn != wasIn)
            viewport()->update(); // the current cell turns strong or pale
    });
}

Grid::~Grid() = default;

void Grid::setMaxRows(int rows) {
    // Cutting rows can move the current cell; the guard keeps that move from raising leaveCell and
    // is rolled back on return.
    QScopedValueRollback guard(m_settingCurrent, true);
    setRowCount(std::max(0, rows));
}

void Grid::setMaxCols(int cols) {
    QScopedValueRollback guard(m_settingCurrent, true);
    cols = std::max(0, cols);
    const int old = MaxCols();
    // m_columnTypes is kept the same size as the column count so that cellType can index it; new
    // columns get a default text type.
    m_columnTypes.resize(cols);
    setColumnCount(cols);
    for (int c = old; c < cols; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem());
}

void Grid::setActiveCell(int col, int row) {
    if (!contains(col, row))
        return;
    QScopedValueRollback guard(m_settingCurrent, true);
    setCurrentCell(row - 1, col - 1);
}

QString Grid::GetText(int col, int row) const {
    if (!contains(col, row))
        return {};
    // Each kind reads differently: a list reads its chosen entry, a check box reads "0" or "1",
    // and a button reads its caption.
    const CellType type = cellType(col, row);
    switch (type.kind) {
    case CellKind::ComboBox: {
        const QStringList entries = comboList(col, row);
        const int index = TypeComboBoxCurSel(col, row);
        // storeIndex keeps the index within the list and setComboList resets it, so at() stays in
        // range.
        return index >= 0 ? entries.at(index) : QString();
    }
    case CellKind::CheckBox:
        return checkValue(storedValue(col, row));
    case CellKind::Button: {
        const QString caption = storedValue(col, row);
        // Text stored in a button cell overrides its type's caption; empty text falls back to the
        // caption.
        return caption.isEmpty() ? type.caption : caption;
    }
    default:
        return storedValue(col, row);
    }
}

void Grid::SetText(int col, int row, const QString& text) {
    if (!contains(col, row))
        return;
    if (cellType(col, row).kind == CellKind::ComboBox)
        storeIndex(col, row, int(comboList(col, row).indexOf(text)));
    else
        storeValue(col, row, text);
}

QString Grid::currentText() const {
    return GetText(activeCol(), activeRow());
}
void Grid::setCurrentText(const QString& text) {
    SetText(activeCol(), activeRow(), text);
}

void Grid::setColumnType(int col, const CellType& type) {
    if (col < 1 || col > MaxCols())
        return;
    // Each existing item drops its own type so the column's applies, and then its value is
    // re-normalised under it. For example, "abc" stored in a text column becomes "1" when the
    // column turns into check boxes.
    m_columnTypes[col - 1] = type;
    for (int row = 1; row <= MaxRows(); ++row) {
        if (QTableWidgetItem* item = cell(col, row)) {
            item->setData(kTypeRole, QVariant());
            storeValue(col, row, storedValue(col, row));
        }
    }
}

void Grid::setCellType(int col, int row, const CellType& type) {
    if (!contains(col, row))
        return;
    // ensureCell comes first so that even an empty cell gets an item to carry its type. Re-storing
    // the value then normalises it for the new kind.
    ensureCell(col, row)->setData(kTypeRole, QVariant::fromValue(type));
    storeValue(col, row, storedValue(col, row));
}

CellType Grid::cellType(int col, int row) const {
    if (const QTableWidgetItem* item = cell(col, row)) {
        const QVariant own = item->data(kTypeRole);
        if (own.isValid())
            return own.value<CellType>();
    }
    // Falls back to a default text type when col lies outside m_columnTypes.
    return col >= 1 && col <= m_columnTypes.size() ? m_columnTypes.at(col - 1) : CellType();
}

void Grid::setComboList(int col, int row, const QString& tabSeparatedEntries) {
    if (!contains(col, row))
        return;
    // Empty text gives no entries, rather than split's single empty entry.
    const QStringList entries =
        tabSeparatedEntries.isEmpty() ? QStringList() : tabSeparatedEntries.split(u'\t');
    ensureCell(col, row)->setData(kListRole, entries);
    storeIndex(col, row, -1);
}

QStringList Grid::comboList(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    return item ? item->data(kListRole).toStringList() : QStringList();
}

int Grid::TypeComboBoxCurSel(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    const QVariant index = item ? item->data(kIndexRole) : QVariant();
    // A cell never given an index, or one with no item, reads -1.
    return index.isValid() ? index.toInt() : -1;
}

void Grid::setTypeComboBoxCurSel(int col, int row, int index) {
    if (contains(col, row))
        storeIndex(col, row, index);
}

void Grid::InsertRows(int row, int count) {
    const int rows = MaxRows();
    if (row < 1 || row > rows || count < 1)
        return;
    QScopedValueRollback guard(m_settingCurrent, true);
    // The count is capped at the rows from row to the end: with 10 rows, InsertRows(8, 5) inserts
    // 3.
    count = std::min(count, rows - row + 1);
    for (int i = 0; i < count; ++i)
        insertRow(row - 1);
    // Trimming back to the old count drops the rows pushed past the end, so MaxRows is unchanged.
    setRowCount(rows);
}

int Grid::DeleteRows(int row, int count) {
    const int rows = MaxRows();
    if (row < 1 || row > rows || count < 1)
        return 0;
    QScopedValueRollback guard(m_settingCurrent, true);
    count = std::min(count, rows - row + 1);
    for (int i = 0; i < count; ++i)
        removeRow(row - 1);
    // Restoring the old count appends one empty row at the bottom for each row removed.
    setRowCount(rows);
    return count;
}

void Grid::swapRows(int row1, int row2) {
    if (row1 == row2 || !contains(1, row1) || !contains(1, row2))
        return;
    for (int c = 0; c < MaxCols(); ++c) {
        // Items are taken out and put back crosswise, so each keeps all of its roles. If one side
        // has no item, its partner's old position is simply left empty.
        QTableWidgetItem* first = takeItem(row1 - 1, c);
        QTableWidgetItem* second = takeItem(row2 - 1, c);
        if (second)
            setItem(row1 - 1, c, second);
        if (first)
            setItem(row2 - 1, c, first);
    }
}

void Grid::setColumnHiddenAt(int col, bool hidden) {
    if (col >= 1 && col <= MaxCols())
        QTableWidget::setColumnHidden(col - 1, hidden);
}

bool Grid::isColumnHiddenAt(int col) const {
    return QTableWidget::isColumnHidden(col - 1);
}

void Grid::setRowHiddenAt(int row, bool hidden) {
    if (row >= 1 && row <= MaxRows())
        QTableWidget::setRowHidden(row - 1, hidden);
}

bool Grid::isRowHiddenAt(int row) const {
    return QTableWidget::isRowHidden(row - 1);
}

void Grid::setBackColor(int col, int row, const QColor& color) {
    // -1 for col or row widens the range through forCells.
    forCells(col, row, [&](QTableWidgetItem* item) { item->setBackground(color); });
}

QColor Grid::backColor(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    // A cell without an item reads an invalid QColor, not the view's colours.
    return item ? item->background().color() : QColor();
}

void Grid::setForeColor(int col, int row, const QColor& color) {
    forCells(col, row, [&](QTableWidgetItem* item) { item->setForeground(color); });
}

QColor Grid::foreColor(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    return item ? item->foreground().color() : QColor();
}

void Grid::setLocked(int col, int row, bool locked) {
    forCells(col, row, [&](QTableWidgetItem* item) { item->setData(kLockedRole, locked); });
}

bool Grid::isLocked(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    // A cell without an item counts as unlocked.
    return item && item->data(kLockedRole).toBool();
}

void Grid::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    viewport()->update();
}

void Grid::setColumnHeader(int col, const QString& text) {
    if (col >= 1 && col <= MaxCols())
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

QString Grid::columnHeader(int col) const {
    const QTableWidgetItem* item = horizontalHeaderItem(col - 1);
    return item ? item->text() : QString();
}

void Grid::setRowHeader(int row, const QString& text) {
    if (row >= 1 && row <= MaxRows())
        setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
}

void Grid::setColumnHeadersVisible(bool visible) {
    horizontalHeader()->setVisible(visible);
}

void Grid::setRowHeadersVisible(bool visible) {
    verticalHeader()->setVisible(visible);
}

void Grid::setColumnWidthAt(int col, int pixels) {
    QTableWidget::setColumnWidth(col - 1, pixels);
}
int Grid::columnWidthAt(int col) const {
    return QTableWidget::columnWidth(col - 1);
}
void Grid::setRowHeightAt(int row, int pixels) {
    QTableWidget::setRowHeight(row - 1, pixels);
}

void Grid::setRowSelect(bool wholeRows) {
    setSelectionBehavior(wholeRows ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
}

bool Grid::ExportToExcel(const QString& path, const QString& sheetName) const {
    return writeGridWorkbook(*this, path, sheetName);
}

bool Grid::contains(int col, int row) const {
    return col >= 1 && row >= 1 && col <= MaxCols() && row <= MaxRows();
}

QTableWidgetItem* Grid::cell(int col, int row) const {
    // Null both for an out-of-range address and for a cell that has never been written.
    return contains(col, row) ? item(row - 1, col - 1) : nullptr;
}

QTableWidgetItem* Grid::ensureCell(int col, int row) {
    QTableWidgetItem* item = cell(col, row);
    if (!item) {
        // Items are made lazily. A new item is refreshed at once so that its alignment follows the
        // cell's type even before a value is stored.
        item = new QTableWidgetItem();
        setItem(row - 1, col - 1, item);
        refreshCell(col, row);
    }
    return item;
}

QString Grid::storedValue(int col, int row) const {
    const QTableWidgetItem* item = cell(col, row);
    return item ? item->data(kValueRole).toString() : QString();
}

void Grid::storeValue(int col, int row, const QString& value) {
    // The value is normalised for the current type before it is stored, so stored values are
    // always in that kind's form.
    ensureCell(col, row)->setData(kValueRole, normalised(cellType(col, row), value));
    refreshCell(col, row);
}

void Grid::storeIndex(int col, int row, int index) {
    const qsizetype entries = comboList(col, row).size();
    // Any index outside 0..entries-1 is stored as -1: with 3 entries, both 3 and -5 become -1.
    ensureCell(col, row)->setData(kIndexRole, index >= 0 && index < entries ? index : -1);
    refreshCell(col, row);
}

void Grid::refreshCell(int col, int row) {
    QTableWidgetItem* item = cell(col, row);
    if (!item)
        return;
    const CellType type = cellType(col, row);
    QString shown;
    switch (type.kind) {
    case CellKind::Text:
    case CellKind::ComboBox:
        // For a list cell, GetText gives the chosen entry.
        shown = GetText(col, row);
        break;
    case CellKind::Number:
    case CellKind::Currency:
        shown = storedValue(col, row);
        // Grouping is applied only to a value that parses; other text is shown as stored.
        if (type.thousandsSeparator && gridnum::parse(shown, type.decimals))
            shown = gridnum::grouped(shown);
        break;
    case CellKind::CheckBox:
    case CellKind::Button:
        // These kinds leave DisplayRole empty, so the base painting shows no text under the
        // delegate's drawing.
        break; // drawn by the delegate
    }
    item->setData(Qt::DisplayRole, shown);
    item->setData(Qt::TextAlignmentRole, int(type.alignment));
}

void Grid::applyInputMode() {
    const CellType type = cellType(activeCol(), activeRow());
    // The input method is on only for a Text cell set to Japanese; every other kind turns it off.
    setJapaneseInput(this, type.kind == CellKind::Text && type.inputMode == InputMode::Japanese);
}

template <typename F> void Grid::forCells(int col, int row, F&& action) {
    // With col -1 and row 3 on a 5-column grid, the action runs on (1,3) through (5,3). Items are
    // created as needed, so colours and locks stick to empty cells too.
    const int firstCol = col == -1 ? 1 : col;
    const int lastCol = col == -1 ? MaxCols() : col;
    const int firstRow = row == -1 ? 1 : row;
    const int lastRow = row == -1 ? MaxRows() : row;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (contains(c, r))
                action(ensureCell(c, r));
        }
    }
}

bool Grid::hasFocusWithin() const {
    // The window's own focus, so that a message shown over the window changes nothing.
    const QWidget* focus = window()->focusWidget();
    return focus && inGrid(focus);
}

bool Grid::inGrid(const QWidget* widget) const {
    // Walks past window boundaries too, so that a list's pop-up counts as part of the grid.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

bool Grid::acceptsInput(int col, int row) const {
    // Input needs all three: a grid that is not read-only, a cell that is not locked, and an
    // enabled widget.
    return !m_readOnly && !isLocked(col, row) && isEnabled();
}

void Grid::userSetText(int col, int row, const QString& text) {
    // The text is compared as read before and after the store, so a commit that normalises to the
    // same text emits nothing.
    const QString before = GetText(col, row);
    storeValue(col, row, text);
    if (GetText(col, row) != before)
        emit textChanged(col, row);
}

void Grid::userSetIndex(int col, int row, int index) {
    // The index is compared after storeIndex's range check, so an invalid index on a cell that
    // already has no choice emits nothing.
    const int before = TypeComboBoxCurSel(col, row);
    storeIndex(col, row, index);
    if (TypeComboBoxCurSel(col, row) != before)
        emit comboSelChanged(col, row);
}

void Grid::userToggle(int col, int row) {
    if (!acceptsInput(col, row))
        return;
    // Writes the opposite of the value as read, so the value always changes and the signal is
    // always due.
    storeValue(col, row, GetText(col, row) == u'1' ? QStringLiteral("0") : QStringLiteral("1"));
    emit textChanged(col, row);
}

void Grid::userPress(int col, int row) {
    // m_readOnly is not checked here, so push buttons still work in a read-only grid; only a lock
    // or a disabled grid stops them.
    if (!isLocked(col, row) && isEnabled())
        emit buttonClicked(col, row);
}

} // namespace kvx
