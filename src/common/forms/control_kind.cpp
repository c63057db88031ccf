#include "forms/control_kind.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace kvx {

namespace {

// True for the parts a compound control is made of.
bool isInnerPart(const QWidget& widget, const QWidget& form) {
    for (const QWidget* p = widget.parentWidget(); p && p != &form; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

} // namespace

ControlKind controlKind(const QWidget& widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->inputMask().isEmpty() ? ControlKind::TextBox : ControlKind::MaskEdBox;
    if (qobject_cast<const QPlainTextEdit*>(&widget))
        return ControlKind::TextBox;
    if (qobject_cast<const QComboBox*>(&widget))
        return ControlKind::ComboBox;
    if (qobject_cast<const QPushButton*>(&widget))
        return ControlKind::CommandButton;
    if (qobject_cast<const QTableWidget*>(&widget))
        return ControlKind::Grid;
    if (qobject_cast<const QLabel*>(&widget) &&
        widget.objectName().startsWith(QStringLiteral("lbl"), Qt::CaseInsensitive))
        return ControlKind::LblLabel;
    return ControlKind::Other;
}

QString controlTypeName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return QStringLiteral("TextBox");
    case ControlKind::MaskEdBox:
        return QStringLiteral("MaskEdBox");
    case ControlKind::ComboBox:
        return QStringLiteral("ComboBox");
    case ControlKind::CommandButton:
        return QStringLiteral("CommandButton");
    case ControlKind::LblLabel:
        return QStringLiteral("Label");
    case ControlKind::Grid:
        return QStringLiteral("fpSpread");
    case ControlKind::Other:
        break;
    }
    return {};
}

QList<QWidget*> formControls(const QWidget& form) {
    QList<QWidget*> controls;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")) && !isInnerPart(*w, form))
            controls.append(w);
    }
    return controls;
}

} // namespace kvx
