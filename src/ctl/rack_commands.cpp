#include "ctl/rack_commands.h"

#include "ctl/ctl_session.h"
#include "ctl/print_stay_choice.h"
#include "ctl/text_output.h"
#include "rooms/room_rack.h"
#include "values/line_text.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

constexpr int kDefaultDays = 14;
constexpr int kMostDays = 366;

// Takes "NAME VALUE" out of args; false after saying why when the value is missing.
bool takeOption(const char* command, QStringList& args, const QString& name, QString& value) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size()) {
        tellError(command, name + QStringLiteral(" には値を指定してください。"));
        return false;
    }
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

// Takes "NAME yyyy/mm/dd" out of args into date (left invalid without it).
bool takeDateOption(const char* command, QStringList& args, const QString& name, QDate& date) {
    QString text;
    if (!takeOption(command, args, name, text))
        return false;
    if (text.isEmpty())
        return true;
    date = ParseEntryDate(text);
    if (!date.isValid()) {
        tellError(command, name + QStringLiteral(" には yyyy/mm/dd の日付を指定してください。"));
        return false;
    }
    return true;
}

// The room named by its ID or its name; "" when there is none.
std::optional<QString> roomIdOf(const QString& room) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID FROM T_KVX_ROOM WHERE ID = ") + ToSqlLiteral(room) +
        QStringLiteral(" OR ROOMNAME = ") + ToSqlLiteral(room) + QStringLiteral(" ORDER BY ID"));
    if (!r)
        return std::nullopt;
    const QString id = fieldText(*r, u"ID").trimmed();
    closeRecords(r);
    return id;
}

// Why a lane bar is there: no room yet, a clash from an older database, a deleted room.
enum class LaneKind { NoRoom, Clash, DeletedRoom };

LaneKind laneKind(const RackBar& bar) {
    return bar.clash                ? LaneKind::Clash
           : bar.lostRoom.isEmpty() ? LaneKind::NoRoom
                                    : LaneKind::DeletedRoom;
}

// Lane bars of one kind packed into lines, each line holding bars that do not share a night.
QList<QList<RackBar>> laneLines(const QList<RackBar>& lane, LaneKind kind) {
    QList<QList<RackBar>> lines;
    for (const RackBar& bar : lane) {
        if (laneKind(bar) != kind)
            continue;
        auto line = std::find_if(lines.begin(), lines.end(), [&](const QList<RackBar>& l) {
            return l.last().lastNight < bar.firstNight;
        });
        if (line == lines.end())
            lines.append({bar});
        else
            line->append(bar);
    }
    return lines;
}

QStringList nightFields(const RoomRack& rack, const QList<RackBar>& bars) {
    QStringList fields(rack.days, QStringLiteral("."));
    for (const RackBar& bar : bars) {
        for (QDate night = bar.firstNight; night <= bar.lastNight; night = night.addDays(1))
            fields[rack.first.daysTo(night)] = bar.stay.guestId;
    }
    return fields;
}

QString statusText(const RackRoomNight& night) {
    QString text = roomStatusText(night.status);
    if (night.status == RoomStatus::OutOfOrder) {
        if (night.until.isValid())
            text += QStringLiteral("～") + night.until.toString(QStringLiteral("yyyy/MM/dd"));
        if (!night.reason.isEmpty())
            text += QStringLiteral("（") + night.reason + QStringLiteral("）");
    }
    return text;
}

// Says what a move did; 0 when it was done.
int outcome(const char* command, const RackResult& result) {
    switch (result.outcome) {
    case RackOutcome::Done:
        return 0;
    case RackOutcome::CapacityQuestion:
    case RackOutcome::SwapOffered:
    case RackOutcome::Refused:
    case RackOutcome::LostRace:
        tellError(command, result.message + QStringLiteral("\n何も変更していません。"));
        return 1;
    case RackOutcome::Failed:
        return 1;
    }
    return 1;
}

} // namespace

int rackCommand(const QStringList& args) {
    const QDate first = args.isEmpty() ? QDate() : ParseEntryDate(args.at(0));
    bool daysOk = args.size() == 1;
    const int days = args.size() == 2 ? args.at(1).toInt(&daysOk) : kDefaultDays;
    if (!first.isValid() || args.size() > 2 || !daysOk || days < 1 || days > kMostDays) {
        std::fprintf(stderr, "usage: kvxctl rack yyyy/mm/dd [DAYS]   (DAYS 1 to %d)\n", kMostDays);
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<RoomRack> rack = loadRoomRack(first, days);
    if (!rack)
        return 1;
    QStringList header = {QStringLiteral("部屋")};
    for (int d = 0; d < days; ++d)
        header << first.addDays(d).toString(QStringLiteral("MM/dd"));
    header << QStringLiteral("状態");
    QString out = tabSeparatedLine(header);
    const std::pair<LaneKind, QString> laneNames[] = {
        {LaneKind::NoRoom, QStringLiteral("部屋なし")},
        {LaneKind::Clash, QStringLiteral("重複")},
        {LaneKind::DeletedRoom, QStringLiteral("削除済の部屋")},
    };
    for (const auto& [kind, name] : laneNames) {
        for (const QList<RackBar>& line : laneLines(rack->lane, kind))
            out += tabSeparatedLine(QStringList{name} + nightFields(*rack, line) +
                                    QStringList{QString()});
    }
    for (const RackRoom& room : rack->rooms)
        out += tabSeparatedLine(QStringList{room.name} + nightFields(*rack, room.bars) +
                                QStringList{statusText(room.nights.constFirst())});
    writeText(out);
    return 0;
}

int assignCommand(const QStringList& args) {
    QStringList words = args;
    QDate from;
    const bool swap = words.removeAll(QStringLiteral("--swap")) > 0;
    if (!takeDateOption("assign", words, QStringLiteral("--from"), from))
        return 2;
    const QDate checkIn = words.size() == 3 ? ParseEntryDate(words.at(1)) : QDate();
    if (!checkIn.isValid()) {
        std::fprintf(stderr, "usage: kvxctl assign GUEST CHECKIN ROOM [--from yyyy/mm/dd] "
                             "[--swap]\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<StayKey> stay = stayCheckingIn("assign", words.at(0), checkIn);
    if (!stay)
        return 1;
    const std::optional<QString> room = roomIdOf(words.at(2));
    if (!room)
        return 1;
    if (room->isEmpty()) {
        tellError("assign", QStringLiteral("その ID または名前の部屋はありません。"));
        return 1;
    }
    // The command line cannot be asked: a party above the room's capacity is only noted.
    RackResult result = assignStay(*stay, *room, from, Capacity::Ask);
    if (result.outcome == RackOutcome::CapacityQuestion) {
        tellError("assign", result.message.section(u'。', 0, 0) + QStringLiteral("。"));
        result = assignStay(*stay, *room, from, Capacity::Accepted);
    }
    if (result.outcome == RackOutcome::SwapOffered) {
        if (!swap) {
            tellError("assign", result.message.section(u'。', 0, 0) +
                                    QStringLiteral("。--swap で部屋を入れ替えられます。\n"
                                                   "何も変更していません。"));
            return 1;
        }
        result = swapStays(*stay, *result.swapWith, from, Capacity::Accepted);
    }
    return outcome("assign", result);
}

int unassignCommand(const QStringList& args) {
    QStringList words = args;
    QDate from;
    if (!takeDateOption("unassign", words, QStringLiteral("--from"), from))
        return 2;
    const QDate checkIn = words.size() == 2 ? ParseEntryDate(words.at(1)) : QDate();
    if (!checkIn.isValid()) {
        std::fprintf(stderr, "usage: kvxctl unassign GUEST CHECKIN [--from yyyy/mm/dd]\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<StayKey> stay = stayCheckingIn("unassign", words.at(0), checkIn);
    if (!stay)
        return 1;
    return outcome("unassign", unassignStay(*stay, from));
}

int roomStatusCommand(const QStringList& args) {
    QStringList words = args;
    QDate until;
    QString reason;
    if (!takeDateOption("room-status", words, QStringLiteral("--until"), until) ||
        !takeOption("room-status", words, QStringLiteral("--reason"), reason))
        return 2;
    const std::optional<RoomStatus> status =
        words.size() == 2 ? roomStatusOf(words.at(1)) : std::nullopt;
    if (!status || ((until.isValid() || !reason.isEmpty()) && *status != RoomStatus::OutOfOrder)) {
        std::fprintf(stderr, "usage: kvxctl room-status ROOM 清掃済|未清掃|点検待ち\n"
                             "       kvxctl room-status ROOM 使用停止 [--until yyyy/mm/dd] "
                             "[--reason TEXT]\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<QString> room = roomIdOf(words.at(0));
    if (!room)
        return 1;
    if (room->isEmpty()) {
        tellError("room-status", QStringLiteral("その ID または名前の部屋はありません。"));
        return 1;
    }
    const std::optional<QString> refused =
        setRoomStatus(*room, *status, QDate::currentDate(), until, reason);
    if (!refused)
        return 1;
    if (!refused->isEmpty()) {
        tellError("room-status", *refused + QStringLiteral("\n何も変更していません。"));
        return 1;
    }
    return 0;
}

} // namespace kvx::ctl
