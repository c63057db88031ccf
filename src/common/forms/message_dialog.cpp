#include "forms/message_dialog.h"

#include "messages/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace kvx {

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    const char16_t* text;
    QMessageBox::ButtonRole role;
    MsgResult result;
};

const ButtonSpec kOk{u"OK", QMessageBox::AcceptRole, MsgResult::Ok};
const ButtonSpec kCancel{u"キャンセル", QMessageBox::RejectRole, MsgResult::Cancel};
const ButtonSpec kYes{u"はい", QMessageBox::YesRole, MsgResult::Yes};
const ButtonSpec kNo{u"いいえ", QMessageBox::NoRole, MsgResult::No};

// The buttons in order, and the one Escape presses.
QList<ButtonSpec> buttonSpecs(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return {kOk};
    case MsgButtons::OkCancel:
        return {kOk, kCancel};
    case MsgButtons::YesNo:
        return {kYes, kNo};
    case MsgButtons::YesNoCancel:
        return {kYes, kNo, kCancel};
    }
    return {kOk};
}

// A short message makes a box narrower than its title, which the title bar then cuts: the
// box is kept as wide as the title plus room for the frame's buttons.
void keepTitleReadable(QMessageBox& box) {
    constexpr int kTitleBarButtons = 140;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

MsgResult showMessageBox(const MessageRequest& request) {
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(boxIcon(request.icon), request.title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());

    const QList<ButtonSpec> specs = buttonSpecs(request.buttons);
    QList<QPushButton*> buttons;
    for (const ButtonSpec& choice : specs)
        buttons.append(box.addButton(QString::fromUtf16(choice.text), choice.role));
    box.setDefaultButton(buttons.value(request.defaultButton, buttons.first()));
    box.setEscapeButton(buttons.last());
    keepTitleReadable(box);
    // The keyboard goes back where it was: a clerk answers and types on.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.exec();
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus();
    }

    const qsizetype clicked = buttons.indexOf(box.clickedButton());
    return specs.at(clicked >= 0 ? clicked : specs.size() - 1).result;
}

} // namespace

void installMessageDialog() {
    setMessageHandler(showMessageBox);
}

} // namespace kvx
