#include "forms/function_key_form.h"

#include "forms/key_convention.h"
#include "grid/grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace kvx {

namespace {

constexpr int kKeysPerGroup = 4;
constexpr int kGroupSpacing = 12;

} // namespace

FunctionKeyForm::FunctionKeyForm(QWidget* parent) : QDialog(parent), m_bar(new QWidget(this)) {
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kFunctionKeys; ++i) {
        if (i > 0 && i % kKeysPerGroup == 0)
            row->addSpacing(kGroupSpacing); // F1-F4 | F5-F8 | F9-F12, as on the keyboard
        auto* button = new QPushButton(m_bar);
        button->setObjectName(QStringLiteral("BT_FUNCXXXX_%1").arg(i));
        button->setEnabled(false);
        // Pressed by its key or the mouse, never by Space or Enter where the focus happens to
        // be: a window opening with the focus on 保存 would save at a keystroke.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button, 1);
        m_buttons[i] = button;
    }
    connect(m_buttons[kCloseKey], &QPushButton::clicked, this, &QWidget::close);
    qApp->installEventFilter(this);
}

FunctionKeyForm::~FunctionKeyForm() {
    qApp->removeEventFilter(this);
}

void FunctionKeyForm::done(int result) {
    QDialog::done(m_changed && result == Rejected ? Changed : result);
}

QPushButton* FunctionKeyForm::functionButton(int index) const {
    return index >= 0 && index < kFunctionKeys ? m_buttons[index] : nullptr;
}

void FunctionKeyForm::setFunctionCaption(int index, const QString& caption) {
    if (QPushButton* button = functionButton(index)) {
        button->setText(caption);
        button->setEnabled(!caption.isEmpty());
    }
}

void FunctionKeyForm::setFunctionCaptions(std::initializer_list<std::pair<int, QString>> captions) {
    for (const auto& [index, caption] : captions)
        setFunctionCaption(index, caption);
}

void FunctionKeyForm::setEnterActsIn(std::initializer_list<QWidget*> fields) {
    m_enterActsIn.clear();
    for (QWidget* field : fields)
        m_enterActsIn.append(field);
}

bool FunctionKeyForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false; // another window, a child window or a list's pop-up
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12 && modifiers == Qt::NoModifier)
        return pressFunctionKey(key->key() - Qt::Key_F1);
    if (isEnterKey(*key) && !entersItself(widget))
        return enterMovesOnOrPresses(const_cast<QWidget*>(widget));
    return false;
}

void FunctionKeyForm::keyPressEvent(QKeyEvent* event) {
    if (isEscapeKey(*event)) {
        // Only what no control took: a list's pop-up or a cell's edit closes first.
        pressFunctionKey(kCloseKey);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept(); // never the dialog's own reject or default button
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FunctionKeyForm::pressFunctionKey(int index) {
    QPushButton* button = functionButton(index);
    if (!button || button->text().isEmpty() || !button->isEnabled())
        return false;
    for (Grid* grid : findChildren<Grid*>())
        grid->commitEdit();
    button->click();
    return true;
}

bool FunctionKeyForm::entersItself(const QWidget* widget) const {
    // A combo box's line edit or a similar inner part counts as its control.
    for (; widget && widget != this; widget = widget->parentWidget()) {
        for (const QPointer<QWidget>& field : m_enterActsIn) {
            if (field == widget)
                return true;
        }
    }
    return false;
}

} // namespace kvx
