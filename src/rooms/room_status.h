// The housekeeping status of a room: clean, to be cleaned, to be inspected, or stopped (out of
// order) over a run of nights with a reason, when no stay may be put there. A room a stay
// leaves reads 未清掃 from that day until someone sets its status again.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

enum class RoomStatus { Clean = 0, Dirty = 1, Inspect = 2, OutOfOrder = 3 };

// "清掃済", "未清掃", "点検待ち", "使用停止".
QString roomStatusText(RoomStatus status);
// The status named by its text; nullopt for any other text.
std::optional<RoomStatus> roomStatusOf(const QString& text);

// Sets the room's status as of `day`. OutOfOrder stops the room from `day` through `until`
// (invalid: with no end) for `reason`; any other status lifts a stop. The message of a refusal
// (no such room, an end before the start) or "" when it was written; nullopt when the
// database failed (the session has told the user why).
std::optional<QString> setRoomStatus(const QString& roomId, RoomStatus status, QDate day,
                                     QDate until = {}, const QString& reason = {});

} // namespace kvx
