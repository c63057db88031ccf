#include "forms/form_inventory.h"

#include "files/saved_file.h"
#include "forms/control_kind.h"
#include "zulcom/session_state.h"

#include <QTableWidget>
#include <QWidget>

namespace kvx {

namespace {

// Position of each control in the window's tab (focus) chain, counted from 0.
QHash<const QWidget*, int> tabIndexes(const QWidget& form, const QList<QWidget*>& controls) {
    QHash<const QWidget*, int> indexes;
    int next = 0;
    for (const QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (controls.contains(w) && !indexes.contains(w))
            indexes.insert(w, next++);
    }
    return indexes;
}

QString line(const QStringList& fields) {
    return fields.join(u'\t') + u'\n';
}

} // namespace

bool DumpFormInventory(const QWidget& form) {
    if (SystemSettings.FORM_INF_PATH.isEmpty())
        return true;

    QString caption = form.windowTitle();
    const qsizetype bracket = caption.indexOf(u'【');
    if (bracket >= 0)
        caption.truncate(bracket);
    const QString formName = form.objectName();

    const QList<QWidget*> controls = formControls(form);
    const QHash<const QWidget*, int> tabIndex = tabIndexes(form, controls);
    QString text;
    for (const QWidget* control : controls) {
        const ControlKind kind = controlKind(*control);
        if (kind == ControlKind::Other)
            continue;
        const QString name = control->objectName();
        text += line({caption, formName, name, control->property("Tag").toString(),
                      controlTypeName(kind), QString::number(tabIndex.value(control, -1))});
        if (const auto* grid = qobject_cast<const QTableWidget*>(control)) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* header = grid->horizontalHeaderItem(c);
                text += line({caption, formName,
                              name + QStringLiteral("_COL") +
                                  QStringLiteral("%1").arg(c + 1, 3, 10, QLatin1Char('0')),
                              header ? header->text() : QString()});
            }
        }
    }

    QString error;
    return saveFile(SystemSettings.FORM_INF_PATH + formName + QStringLiteral(".csv"), text.toUtf8(),
                    error);
}

} // namespace kvx
