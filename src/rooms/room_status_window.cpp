/*
 * Dialog in which the clerk picks a room's status from a day and, for a stop, an end date and a
 * reason; the caller reads chosen() after it closes. The list is filled from kStatuses in order,
 * so a list row is an index into kStatuses, which statusChanged and take both rely on. take sets
 * m_chosen and accepts only when the input checks out; Cancel rejects without setting it.
 */
#include "rooms/room_status_window.h"

#include "forms/form_layout.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The order sets the list rows; OutOfOrder must stay last, since statusChanged tests for the last
// row.
constexpr RoomStatus kStatuses[] = {RoomStatus::Clean, RoomStatus::Dirty, RoomStatus::Inspect,
                                    RoomStatus::OutOfOrder};

} // namespace

RoomStatusWindow::RoomStatusWindow(const QString& roomName, QDate day, RoomStatus current,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FR_HEYAJYOT"));
    setWindowTitle(QStringLiteral("部屋状態設定"));

    auto* room =
        new QLabel(roomName + QStringLiteral("　") + day.toString(QStringLiteral("yyyy/MM/dd")) +
                       QStringLiteral(" から"),
                   this);
    room->setObjectName(QStringLiteral("LB_ROOMXXXX"));
    LS_STATUSXX = new QListWidget(this);
    LS_STATUSXX->setObjectName(QStringLiteral("LS_STATUSXX"));
    for (RoomStatus status : kStatuses) {
        LS_STATUSXX->addItem(roomStatusText(status));
        // Preselects the room's current status so OK alone keeps it.
        if (status == current)
            LS_STATUSXX->setCurrentRow(LS_STATUSXX->count() - 1);
    }
    // Height fits the four rows, so the whole list shows without scrolling.
    LS_STATUSXX->setFixedHeight(LS_STATUSXX->sizeHintForRow(0) * 4 + 6);
    TX_UNTILXXX = new QLineEdit(this);
    TX_UNTILXXX->setObjectName(QStringLiteral("TX_UNTILXXX"));
    TX_UNTILXXX->setPlaceholderText(QStringLiteral("yyyy/mm/dd（空欄：解除まで）"));
    TX_REASONXX = new QLineEdit(this);
    TX_REASONXX->setObjectName(QStringLiteral("TX_REASONXX"));
    // Thirty characters here, well within the 100 that setRoomStatus keeps.
    TX_REASONXX->setMaxLength(30);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BT_OKXXXXXX"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BT_CANCELXX"));
    cancel->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("状態"), LS_STATUSXX);
    fields->addRow(QStringLiteral("停止終了日"), TX_UNTILXXX);
    fields->addRow(QStringLiteral("停止理由"), TX_REASONXX);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(room);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(LS_STATUSXX, &QListWidget::currentRowChanged, this, &RoomStatusWindow::statusChanged);
    connect(ok, &QPushButton::clicked, this, &RoomStatusWindow::take);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called once directly so the end and reason fields start enabled only when the current status
    // is a stop.
    statusChanged();
    CenterForm(*this);
    LS_STATUSXX->setFocus();
}

void RoomStatusWindow::statusChanged() {
    // The end and the reason belong to a stop only.
    const bool stop = LS_STATUSXX->currentRow() == int(std::size(kStatuses)) - 1;
    TX_UNTILXXX->setEnabled(stop);
    TX_REASONXX->setEnabled(stop);
}

// Non-stop choices ignore both fields. A blank end date means no end and stays an invalid QDate;
// text that ParseEntryDate cannot read keeps the dialog open with focus on it. An end before the
// day is not checked here; setRoomStatus refuses it.
void RoomStatusWindow::take() {
    const int row = LS_STATUSXX->currentRow();
    if (row < 0)
        return;
    RoomStatusChoice choice;
    choice.status = kStatuses[row];
    if (choice.status == RoomStatus::OutOfOrder) {
        const QString until = TX_UNTILXXX->text().trimmed();
        if (!until.isEmpty()) {
            choice.until = ParseEntryDate(until);
            if (!choice.until.isValid()) {
                showMessage(QStringLiteral("停止終了日に誤りがあります。"), MsgButtons::Ok,
                            MsgIcon::Exclamation);
                TX_UNTILXXX->setFocus();
                return;
            }
        }
        // A stop needs a reason; a blank one keeps the dialog open.
        choice.reason = TX_REASONXX->text().trimmed();
        if (choice.reason.isEmpty()) {
            showMessage(QStringLiteral("使用停止の理由を入力してください。"), MsgButtons::Ok,
                        MsgIcon::Exclamation);
            TX_REASONXX->setFocus();
            return;
        }
    }
    m_chosen = choice;
    accept();
}

} // namespace kvx
