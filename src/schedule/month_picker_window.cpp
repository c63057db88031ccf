#include "schedule/month_picker_window.h"

#include "forms/form_layout.h"
#include "messages/message_box.h"
#include "schedule/calendar_layout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kvx {

namespace {

QLineEdit* maskedField(const QString& name, const QString& mask, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setInputMask(mask);
    field->setAlignment(Qt::AlignRight);
    field->installEventFilter(parent);
    return field;
}

} // namespace

MonthPickerWindow::MonthPickerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FR_SCDLYMDX"));
    setWindowTitle(QStringLiteral("スケジュール年月指定"));

    FM_YEARXXXX = maskedField(QStringLiteral("FM_YEARXXXX"), QStringLiteral("9999"), this);
    FM_MONTHXXX = maskedField(QStringLiteral("FM_MONTHXXX"), QStringLiteral("99"), this);
    BT_OKXXXXXX = new QPushButton(QStringLiteral("OK"), this);
    BT_OKXXXXXX->setObjectName(QStringLiteral("BT_OKXXXXXX"));
    BT_OKXXXXXX->setDefault(true);
    BT_CANCELXX = new QPushButton(QStringLiteral("キャンセル"), this);
    BT_CANCELXX->setObjectName(QStringLiteral("BT_CANCELXX"));
    BT_CANCELXX->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("年"), FM_YEARXXXX);
    fields->addRow(QStringLiteral("月"), FM_MONTHXXX);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BT_OKXXXXXX);
    buttons->addWidget(BT_CANCELXX);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(BT_OKXXXXXX, &QPushButton::clicked, this, &MonthPickerWindow::takeMonth);
    connect(BT_CANCELXX, &QPushButton::clicked, this, &QDialog::reject);

    // Whatever month the calendar shows, the picker starts on the current one.
    const QDate today = QDate::currentDate();
    FM_YEARXXXX->setText(today.toString(QStringLiteral("yyyy")));
    FM_MONTHXXX->setText(today.toString(QStringLiteral("MM")));
    CenterForm(*this);
    FM_YEARXXXX->setFocus();
    QTimer::singleShot(0, FM_YEARXXXX, &QLineEdit::selectAll);
}

bool MonthPickerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == FM_YEARXXXX || watched == FM_MONTHXXX)) {
        // A masked field is typed over from its start, not from where the click landed.
        QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress && watched == FM_YEARXXXX) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FM_MONTHXXX->setFocus(); // Enter after the year goes on to the month
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MonthPickerWindow::takeMonth() {
    const std::optional<QDate> month = pickedMonth(FM_YEARXXXX->text(), FM_MONTHXXX->text());
    if (!month) {
        showMessage(QStringLiteral("年月指定に誤りがあります。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    m_chosen = month;
    accept();
}

} // namespace kvx
