#include "grid/grid_delegate.h"

#include "grid/grid.h"
#include "grid/number_text.h"
#include "ime/input_mode.h"
#include "ime/kana_width.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

namespace kvx {

namespace {

QLineEdit* numberEditor(QWidget* parent, const CellType& type) {
    auto* edit = new QLineEdit(parent);
    // Full-width forms pass too (an input method left on); the cell stores them as ASCII.
    QString pattern = type.minimum < Currency() ? QStringLiteral("[-－]?[0-9０-９,，]*")
                                                : QStringLiteral("[0-9０-９,，]*");
    if (type.decimals > 0)
        pattern += QStringLiteral("([.．][0-9０-９]{0,%1})?").arg(type.decimals);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setAlignment(type.alignment);
    setJapaneseInput(edit, false);
    return edit;
}

// The value as typed against the limits, exactly: 99.99001 is above 99.99.
bool inRange(const CellType& type, const QString& text) {
    const std::optional<std::strong_ordering> low = gridnum::compare(text, type.minimum);
    const std::optional<std::strong_ordering> high = gridnum::compare(text, type.maximum);
    if (!low || !high)
        return false; // not a number, or beyond money
    return type.maximum <= type.minimum || (*low >= 0 && *high <= 0);
}

} // namespace

namespace {

// A list cell's drop-down that knows whether a choice was taken in its open list (Enter or
// a click there) rather than by the arrow keys on the closed list.
class ListCellEditor : public QComboBox {
public:
    explicit ListCellEditor(QWidget* parent) : QComboBox(parent) {
        view()->installEventFilter(this);
        view()->viewport()->installEventFilter(this);
    }
    bool takeChosenFromList() { return std::exchange(m_chosenInList, false); }

    // The open list starts on an entry: with none chosen, Down would otherwise skip the first.
    void showPopup() override {
        QComboBox::showPopup();
        if (currentIndex() < 0 && count() > 0)
            view()->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            m_chosenInList = true;
        else if (event->type() == QEvent::KeyPress ||
                 event->type() == QEvent::ShortcutOverride) { // the list takes Enter there
            const int key = static_cast<QKeyEvent*>(event)->key();
            m_chosenInList = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        return QComboBox::eventFilter(watched, event);
    }

private:
    bool m_chosenInList = false;
};

// A grid without the focus keeps its current cell, drawn pale, with the text as elsewhere.
QStyleOptionViewItem paled(const QStyleOptionViewItem& option) {
    QStyleOptionViewItem pale(option);
    pale.state &= ~QStyle::State_HasFocus;
    const QColor base = option.palette.color(QPalette::Base);
    const QColor strong = option.palette.color(QPalette::Highlight);
    const auto mix = [](int a, int b) { return (3 * a + b) / 4; };
    pale.palette.setColor(QPalette::Highlight,
                          QColor(mix(base.red(), strong.red()), mix(base.green(), strong.green()),
                                 mix(base.blue(), strong.blue())));
    pale.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Text));
    return pale;
}

} // namespace

GridDelegate::GridDelegate(Grid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const CellType type = m_grid.cellType(index.column() + 1, index.row() + 1);
    QWidget* editor = nullptr;
    switch (type.kind) {
    case CellKind::ComboBox: {
        auto* combo = new ListCellEditor(parent);
        combo->addItems(m_grid.comboList(index.column() + 1, index.row() + 1));
        setJapaneseInput(combo, false);
        // A choice counts at once, as the list closes, not only when the cell is left; in an
        // entry table a choice from the open list also moves on, as Enter does (the arrow
        // keys on a closed list only change the choice).
        auto* self = const_cast<GridDelegate*>(this);
        const bool walk = m_grid.entryWalk();
        connect(combo, &QComboBox::activated, self, [self, combo, walk] {
            emit self->commitData(combo);
            if (walk && combo->takeChosenFromList())
                QTimer::singleShot(0, combo, [self, combo] {
                    emit self->closeEditor(combo, QAbstractItemDelegate::EditNextItem);
                });
        });
        if (m_grid.takePopupWanted())
            QTimer::singleShot(0, combo, &QComboBox::showPopup);
        editor = combo;
        break;
    }
    case CellKind::Number:
    case CellKind::Currency:
        editor = numberEditor(parent, type);
        break;
    case CellKind::Text: {
        auto* edit = new QLineEdit(parent);
        if (type.maxLength > 0)
            edit->setMaxLength(type.maxLength);
        setJapaneseInput(edit, type.inputMode == InputMode::Japanese);
        editor = edit;
        break;
    }
    case CellKind::CheckBox:
    case CellKind::Button:
        return nullptr;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setFrame(false);
    m_grid.editorOpened(editor, index.column() + 1, index.row() + 1);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(m_grid.TypeComboBoxCurSel(col, row));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(m_grid.GetText(col, row));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        m_grid.userSetIndex(col, row, combo->currentIndex());
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    const CellType type = m_grid.cellType(col, row);
    // A half-width cell typed with the input method still on gets "０３１２" or "２": kept as
    // the digits and letters meant, so a telephone is found and a number is taken.
    const QString text = type.isNumeric() || type.inputMode == InputMode::HalfWidth
                             ? toHalfWidthAscii(edit->text())
                             : edit->text();
    if (type.isNumeric() && !text.trimmed().isEmpty()) {
        if (!inRange(type, text)) {
            QApplication::beep(); // the cell keeps its value
            return;
        }
    }
    m_grid.userSetText(col, row, text);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellType type = m_grid.cellType(col, row);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QStyleOptionViewItem shown = m_grid.hasFocusWithin() ? option : paled(option);
    if (type.kind != CellKind::CheckBox && type.kind != CellKind::Button) {
        QStyledItemDelegate::paint(painter, shown, index);
        if (type.kind == CellKind::ComboBox && m_grid.acceptsInput(col, row)) {
            QStyleOption arrow;
            arrow.initFrom(option.widget);
            arrow.rect =
                QRect(option.rect.right() - 12, option.rect.top(), 12, option.rect.height());
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
        }
        return;
    }
    QStyleOptionViewItem background(shown);
    initStyleOption(&background, index);
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionButton button;
    button.initFrom(option.widget);
    if (type.kind == CellKind::CheckBox) {
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget));
        button.rect = QStyle::alignedRect(option.direction, type.alignment, size,
                                          option.rect.adjusted(3, 0, -3, 0));
        button.state = QStyle::State_Enabled |
                       (m_grid.GetText(col, row) == u'1' ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, option.widget);
    } else {
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = m_grid.GetText(col, row);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }
}

bool GridDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            m_grid.enterPressedInEditor(key->modifiers() & Qt::ShiftModifier);
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace kvx
