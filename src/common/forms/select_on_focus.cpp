#include "forms/select_on_focus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace kvx {

void SelectAllOnFocusIn(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (event->type() != QEvent::FocusIn || !edit)
        return;
    edit->selectAll();
    // A click that gave the focus would place the cursor after this; select again.
    QTimer::singleShot(0, edit, &QLineEdit::selectAll);
}

} // namespace kvx
