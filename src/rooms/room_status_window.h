// FR_HEYAJYOT 部屋状態設定 — the housekeeping status of one room from a day on: 清掃済,
// 未清掃, 点検待ち, or 使用停止 through an end date (none: until lifted) for a reason. ↑↓ choose,
// Enter sets, Esc leaves it as it was. The window returns the choice; the caller writes it.
#pragma once

#include "rooms/room_status.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QLineEdit;
class QListWidget;

namespace kvx {

struct RoomStatusChoice {
    RoomStatus status = RoomStatus::Clean;
    QDate until; // of a stop; invalid: no end
    QString reason;
};

class RoomStatusWindow : public QDialog {
    Q_OBJECT
public:
    // `current` is preselected.
    RoomStatusWindow(const QString& roomName, QDate day, RoomStatus current,
                     QWidget* parent = nullptr);

    const std::optional<RoomStatusChoice>& chosen() const { return m_chosen; }

private:
    void statusChanged();
    void take();

    QListWidget* LS_STATUSXX;
    QLineEdit* TX_UNTILXXX;
    QLineEdit* TX_REASONXX;
    std::optional<RoomStatusChoice> m_chosen;
};

} // namespace kvx
