#include "forms/form_layout.h"

#include "forms/control_kind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kvx {

namespace {

int pixelsFromTwips(double twips) {
    return int(std::lround(twips / kTwipsPerPixel));
}

} // namespace

QPointF centeredTopLeftTwips(QSize screenTwips, QSize windowTwips) {
    return {(screenTwips.width() - windowTwips.width()) / 2.0,
            (screenTwips.height() - kTaskBarTwips - windowTwips.height()) / 2.0};
}

void CenterForm(QWidget& form, std::optional<int> widthTwips, std::optional<int> heightTwips) {
    // The frame (title bar, borders) counts in the window's size, as it does on Windows.
    const QSize frameExtra = form.frameGeometry().size() - form.geometry().size();
    QSize outer = form.frameGeometry().size();
    if (widthTwips)
        outer.setWidth(pixelsFromTwips(*widthTwips));
    if (heightTwips)
        outer.setHeight(pixelsFromTwips(*heightTwips));
    if (widthTwips || heightTwips)
        form.resize(outer - frameExtra);

    const QScreen* screen = form.screen();
    if (!screen)
        return;
    const QRect screenRect = screen->geometry();
    const QPointF topLeft =
        centeredTopLeftTwips(screenRect.size() * kTwipsPerPixel, outer * kTwipsPerPixel);
    form.move(screenRect.topLeft() +
              QPoint(pixelsFromTwips(topLeft.x()), pixelsFromTwips(topLeft.y())));
}

void ClearFormControls(QWidget& form) {
    for (QWidget* control : formControls(form)) {
        switch (controlKind(*control)) {
        case ControlKind::TextBox:
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->clear();
            else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
                text->clear();
            break;
        case ControlKind::LblLabel:
            static_cast<QLabel*>(control)->clear();
            break;
        case ControlKind::ComboBox:
            static_cast<QComboBox*>(control)->clear();
            break;
        default:
            break;
        }
    }
}

} // namespace kvx
