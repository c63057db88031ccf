// Which of the classic control kinds a widget stands for, and the controls of a window in
// their order, as the window helpers and the developer dump walk them.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kvx {

enum class ControlKind {
    Other,
    TextBox,       // QLineEdit without input mask, QPlainTextEdit
    MaskEdBox,     // QLineEdit with an input mask
    ComboBox,      // QComboBox
    CommandButton, // QPushButton
    LblLabel,      // QLabel whose name begins with "lbl" (any letter case)
    Grid,          // QTableWidget and the grid built on it
};

ControlKind controlKind(const QWidget& widget);
// The classic type name: "TextBox", "MaskEdBox", "ComboBox", "CommandButton", "Label",
// "fpSpread"; empty for Other.
QString controlTypeName(ControlKind kind);

// The named widgets inside the window in creation order, without the inner parts of other
// controls (a combo box's line edit, a grid's cell editors and scroll bars).
QList<QWidget*> formControls(const QWidget& form);

} // namespace kvx
