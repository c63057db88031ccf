#include "rooms/room_days.h"
#include "rooms/room_rack.h"
#include "stays/stay_nights.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QHash>
#include <QSet>

namespace kvx {

namespace {

const QString kStayGone = QStringLiteral(
    "対象の利用データが見つかりません。他の端末で変更または削除された可能性があります。");
const QString kRoomGone =
    QStringLiteral("部屋が見つかりません。部屋マスタで削除された可能性があります。");

QString dayText(QDate day) {
    return day.toString(QStringLiteral("M/d"));
}

QString nightsText(QDate first, QDate last) {
    return first == last ? dayText(first) : dayText(first) + u'～' + dayText(last);
}

struct RackStay {
    StayKey key;
    QString guestName;
    int persons = 0;
    QList<StayNight> nights; // every night, by night
};

struct RackRoomFacts {
    QString name;
    std::optional<int> capacity;
};

// The stay as stored now, inside the move's transaction: gone (nullopt in `stay`) when another
// terminal changed or deleted it since the chart was read.
bool readStay(const StayKey& key, std::optional<RackStay>& stay) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, T_KVX_USER.NAME1, "
                       "T_KVX_USER.NAME2 FROM T_KVX_RIYOU LEFT JOIN T_KVX_USER ON T_KVX_USER.ID "
                       "= T_KVX_RIYOU.ID WHERE") +
        StayCondition(key, QStringLiteral("T_KVX_RIYOU")));
    if (!r)
        return false;
    if (r->eof()) {
        stay.reset();
        return true;
    }
    stay = RackStay{key,
                    fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2"),
                    int(NullToDefault(r->field(u"NINZU1")).toInt64() +
                        NullToDefault(r->field(u"NINZU2")).toInt64()),
                    {}};
    closeRecords(r);
    const std::optional<QList<StayNight>> nights = storedStayNights(key);
    if (!nights)
        return false;
    // A stay whose nights were never placed has them all without a room.
    stay->nights = nights->isEmpty() ? nightsInRoom(key, {}) : *nights;
    return true;
}

std::optional<RackRoomFacts> readRoom(const QString& roomId, bool& found) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ROOMNAME, USERNUM FROM T_KVX_ROOM WHERE ID = ") +
                    ToSqlLiteral(roomId));
    if (!r)
        return std::nullopt;
    found = !r->eof();
    const Variant capacity = r->value(u"USERNUM");
    RackRoomFacts facts{fieldText(*r, u"ROOMNAME").trimmed(),
                        capacity.isNull() ? std::nullopt
                                          : std::optional<int>(int(capacity.toInt64()))};
    closeRecords(r);
    return facts;
}

// The nights carried: all, or those from `fromNight` on.
QList<StayNight> carriedNights(const RackStay& stay, QDate fromNight) {
    QList<StayNight> carried;
    for (const StayNight& night : stay.nights) {
        if (!fromNight.isValid() || night.night >= fromNight)
            carried.append(night);
    }
    return carried;
}

struct Holder {
    StayKey stay;
    QString guestName;
    QList<QDate> nights;
};

// The other stays holding the room on a night from `first` through `last`.
std::optional<QList<Holder>> holdersOf(const QString& roomId, QDate first, QDate last,
                                       const StayKey& self) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.CKODATE, "
                       "T_KVX_HEYAWARI.NIGHT, T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM "
                       "T_KVX_HEYAWARI LEFT JOIN T_KVX_USER ON T_KVX_USER.ID = T_KVX_HEYAWARI.ID "
                       "WHERE T_KVX_HEYAWARI.ROOM = ") +
        ToSqlLiteral(roomId) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(first) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT <= ") +
        JetDateLiteral(last) + QStringLiteral(" ORDER BY T_KVX_HEYAWARI.NIGHT"));
    if (!r)
        return std::nullopt;
    QList<Holder> holders;
    for (; !r->eof(); r->moveNext()) {
        const StayKey key{fieldText(*r, u"ID"), r->value(u"CKIDATE").toDate().date(),
                          r->value(u"CKODATE").toDate().date()};
        if (key == self)
            continue;
        auto holder = std::find_if(holders.begin(), holders.end(),
                                   [&](const Holder& h) { return h.stay == key; });
        if (holder == holders.end()) {
            holders.append({key, fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2"), {}});
            holder = holders.end() - 1;
        }
        holder->nights.append(r->value(u"NIGHT").toDate().date());
    }
    closeRecords(r);
    return holders;
}

// Why the room may not take the nights from `first` through `last`: its stop; "" when free.
std::optional<QString> stopProblem(const QString& roomId, const QString& roomName, QDate first,
                                   QDate last) {
    const std::optional<QHash<QString, StoredRoomStatus>> statuses = storedRoomStatuses();
    if (!statuses)
        return std::nullopt;
    const auto stored = statuses->constFind(roomId);
    if (stored == statuses->constEnd())
        return QString();
    for (QDate night = first; night <= last; night = night.addDays(1)) {
        const RackRoomNight status = roomStatusOn(&*stored, night, {}, night);
        if (status.status != RoomStatus::OutOfOrder)
            continue;
        QString text = roomName + QStringLiteral("は") + dayText(night) +
                       (status.until.isValid() ? QStringLiteral("から") + dayText(status.until) +
                                                     QStringLiteral("まで")
                                               : QStringLiteral("から")) +
                       QStringLiteral("使用停止です");
        if (!status.reason.isEmpty())
            text += QStringLiteral("（") + status.reason + QStringLiteral("）");
        return text + QStringLiteral("。");
    }
    return QString();
}

RackResult result(RackOutcome outcome, const QString& message = {},
                  std::optional<StayKey> swapWith = std::nullopt) {
    return {outcome, message, std::move(swapWith), {}};
}

QString capacityQuestion(const RackRoomFacts& room, int persons) {
    return room.name +
           QStringLiteral("の標準利用人数は%1名です。%2名で割り当ててもよろしいですか？")
               .arg(*room.capacity)
               .arg(persons);
}

bool overCapacity(const RackRoomFacts& room, int persons) {
    return room.capacity && *room.capacity > 0 && persons > *room.capacity;
}

struct NightsChange {
    StayKey key;
    QList<StayNight> before;
    QList<StayNight> after;
};

// Writes the stays' nights and commits: Done with the rooms it changed, or what went wrong.
RackResult writeAndCommit(SaveTransaction& transaction, const QList<NightsChange>& changes) {
    // Every stay's nights go first, so that they may take each other's rooms.
    for (const NightsChange& change : changes) {
        if (!clearStayNights(transaction, change.key))
            return result(RackOutcome::Failed);
    }
    RackResult done = result(RackOutcome::Done);
    for (const NightsChange& change : changes) {
        switch (writeStayNights(transaction, change.key, change.after)) {
        case NightsWrite::Written:
            break;
        case NightsWrite::LostRace:
            return result(RackOutcome::LostRace, nightsTakenElsewhere());
        case NightsWrite::Failed:
            return result(RackOutcome::Failed);
        }
        for (const QList<StayNight>* nights : {&change.before, &change.after}) {
            for (const StayNight& night : *nights) {
                if (!night.roomId.isEmpty())
                    done.rooms.insert(night.roomId);
            }
        }
    }
    return transaction.commit() ? done : result(RackOutcome::Failed);
}

// The stay's nights with the carried ones put in `roomId` ("" for none).
QList<StayNight> withCarriedIn(const RackStay& stay, QDate fromNight, const QString& roomId) {
    QList<StayNight> nights = stay.nights;
    for (StayNight& night : nights) {
        if (!fromNight.isValid() || night.night >= fromNight)
            night = {night.night, roomId, {}};
    }
    return nights;
}

// Begins the move's transaction and reads the stay and the nights it carries; a result when
// the move ends there.
std::optional<RackResult> startMove(SaveTransaction& transaction, const StayKey& key,
                                    QDate fromNight, std::optional<RackStay>& stay,
                                    QList<StayNight>& carried) {
    if (!transaction.begin() || !readStay(key, stay))
        return result(RackOutcome::Failed);
    if (!stay)
        return result(RackOutcome::LostRace, kStayGone);
    carried = carriedNights(*stay, fromNight);
    if (carried.isEmpty())
        return result(RackOutcome::Refused,
                      (fromNight.isValid() ? dayText(fromNight) : QString()) +
                          QStringLiteral("からの泊日がこの利用にはありません。"));
    return std::nullopt;
}

} // namespace

RackResult assignStay(const StayKey& key, const QString& roomId, QDate fromNight,
                      Capacity capacity) {
    SaveTransaction transaction;
    std::optional<RackStay> stay;
    QList<StayNight> carried;
    if (std::optional<RackResult> ended = startMove(transaction, key, fromNight, stay, carried))
        return *ended;
    bool found = false;
    const std::optional<RackRoomFacts> room = readRoom(roomId, found);
    if (!room)
        return result(RackOutcome::Failed);
    if (!found)
        return result(RackOutcome::Refused, kRoomGone);
    const QDate first = carried.constFirst().night;
    const QDate last = carried.constLast().night;
    const std::optional<QString> stopped = stopProblem(roomId, room->name, first, last);
    if (!stopped)
        return result(RackOutcome::Failed);
    if (!stopped->isEmpty())
        return result(RackOutcome::Refused, *stopped);
    const std::optional<QList<Holder>> holders = holdersOf(roomId, first, last, key);
    if (!holders)
        return result(RackOutcome::Failed);
    if (!holders->isEmpty()) {
        const Holder& other = holders->constFirst();
        QList<QDate> carriedDays;
        for (const StayNight& night : carried)
            carriedDays.append(night.night);
        if (holders->size() == 1 && other.nights == carriedDays) {
            return result(RackOutcome::SwapOffered,
                          room->name + QStringLiteral("の") + nightsText(first, last) +
                              QStringLiteral("は") + other.guestName +
                              QStringLiteral("様が利用しています。部屋を入れ替えますか？"),
                          other.stay);
        }
        QStringList names;
        for (const Holder& holder : *holders)
            names << holder.guestName + QStringLiteral("様（") +
                         nightsText(holder.nights.constFirst(), holder.nights.constLast()) +
                         QStringLiteral("）");
        return result(RackOutcome::Refused,
                      room->name + QStringLiteral("は") + names.join(u'、') +
                          QStringLiteral("の利用があるため割り当てられません。"));
    }
    if (capacity == Capacity::Ask && overCapacity(*room, stay->persons))
        return result(RackOutcome::CapacityQuestion, capacityQuestion(*room, stay->persons));
    return writeAndCommit(transaction,
                          {{key, stay->nights, withCarriedIn(*stay, fromNight, roomId)}});
}

RackResult swapStays(const StayKey& key, const StayKey& otherKey, QDate fromNight,
                     Capacity capacity) {
    SaveTransaction transaction;
    std::optional<RackStay> stay;
    QList<StayNight> carried;
    if (std::optional<RackResult> ended = startMove(transaction, key, fromNight, stay, carried))
        return *ended;
    std::optional<RackStay> other;
    if (!readStay(otherKey, other))
        return result(RackOutcome::Failed);
    if (!other)
        return result(RackOutcome::LostRace, kStayGone);
    // The other stay must hold one room on exactly the carried nights.
    QHash<QDate, QString> carriedRooms;
    for (const StayNight& night : carried)
        carriedRooms.insert(night.night, night.roomId);
    QString otherRoom;
    int common = 0;
    for (const StayNight& night : other->nights) {
        if (!carriedRooms.contains(night.night))
            continue;
        ++common;
        if (night.roomId.isEmpty() || (!otherRoom.isEmpty() && night.roomId != otherRoom))
            return result(RackOutcome::Refused,
                          QStringLiteral("入れ替える利用の泊日が合わないため入れ替えられません。"));
        otherRoom = night.roomId;
    }
    if (common != carried.size())
        return result(RackOutcome::Refused,
                      QStringLiteral("入れ替える利用の泊日が合わないため入れ替えられません。"));
    const std::optional<QList<Holder>> inOtherRoom =
        holdersOf(otherRoom, carried.constFirst().night, carried.constLast().night, key);
    if (!inOtherRoom)
        return result(RackOutcome::Failed);
    if (inOtherRoom->size() != 1)
        return result(RackOutcome::Refused,
                      QStringLiteral("入れ替える利用の泊日が合わないため入れ替えられません。"));

    // Each side must be allowed into the other's rooms: no stop, and the capacity asked.
    QSet<QString> rooms = {otherRoom};
    for (const StayNight& night : carried) {
        if (!night.roomId.isEmpty())
            rooms.insert(night.roomId);
    }
    QString question;
    for (const QString& roomId : rooms) {
        bool found = false;
        const std::optional<RackRoomFacts> room = readRoom(roomId, found);
        if (!room)
            return result(RackOutcome::Failed);
        if (!found)
            return result(RackOutcome::Refused, kRoomGone);
        const std::optional<QString> stopped =
            stopProblem(roomId, room->name, carried.constFirst().night, carried.constLast().night);
        if (!stopped)
            return result(RackOutcome::Failed);
        if (!stopped->isEmpty())
            return result(RackOutcome::Refused, *stopped);
        const int persons = roomId == otherRoom ? stay->persons : other->persons;
        if (question.isEmpty() && overCapacity(*room, persons))
            question = capacityQuestion(*room, persons);
    }
    if (capacity == Capacity::Ask && !question.isEmpty())
        return result(RackOutcome::CapacityQuestion, question);

    QList<StayNight> otherNights = other->nights;
    for (StayNight& night : otherNights) {
        if (carriedRooms.contains(night.night))
            night = {night.night, carriedRooms.value(night.night), {}};
    }
    return writeAndCommit(transaction,
                          {{key, stay->nights, withCarriedIn(*stay, fromNight, otherRoom)},
                           {otherKey, other->nights, otherNights}});
}

RackResult unassignStay(const StayKey& key, QDate fromNight) {
    SaveTransaction transaction;
    std::optional<RackStay> stay;
    QList<StayNight> carried;
    if (std::optional<RackResult> ended = startMove(transaction, key, fromNight, stay, carried))
        return *ended;
    return writeAndCommit(transaction, {{key, stay->nights, withCarriedIn(*stay, fromNight, {})}});
}

} // namespace kvx
