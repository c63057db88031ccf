#include "rooms/cleaning_sheet.h"

#include "rooms/room_rack.h"
#include "spreadsheet/new_workbook.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QHash>

namespace kvx {

namespace {

struct RoomNight {
    StayKey stay;
    QDate night;
    QString roomId;
    CleaningParty party;
};

// The nights in a room on the night before `day` and on `day`.
std::optional<QList<RoomNight>> nightsAround(QDate day) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral(
            "SELECT T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.CKODATE, "
            "T_KVX_HEYAWARI.NIGHT, T_KVX_HEYAWARI.ROOM, T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, "
            "T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM (T_KVX_HEYAWARI INNER JOIN T_KVX_RIYOU ON "
            "T_KVX_RIYOU.ID = T_KVX_HEYAWARI.ID AND T_KVX_RIYOU.CKIDATE = T_KVX_HEYAWARI.CKIDATE "
            "AND T_KVX_RIYOU.CKODATE = T_KVX_HEYAWARI.CKODATE) LEFT JOIN T_KVX_USER ON "
            "T_KVX_USER.ID = T_KVX_HEYAWARI.ID WHERE T_KVX_HEYAWARI.ROOM IS NOT NULL AND "
            "T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(day.addDays(-1)) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT <= ") +
        JetDateLiteral(day) +
        QStringLiteral(" ORDER BY T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.ID"));
    if (!r)
        return std::nullopt;
    QList<RoomNight> nights;
    for (; !r->eof(); r->moveNext()) {
        const QString guestId = fieldText(*r, u"ID");
        nights.append(
            {{guestId, r->value(u"CKIDATE").toDate().date(), r->value(u"CKODATE").toDate().date()},
             r->value(u"NIGHT").toDate().date(),
             fieldText(*r, u"ROOM").trimmed(),
             {guestId, fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2"),
              int(NullToDefault(r->field(u"NINZU1")).toInt64()),
              int(NullToDefault(r->field(u"NINZU2")).toInt64())}});
    }
    closeRecords(r);
    return nights;
}

bool sameStayIn(const QList<RoomNight>& nights, const RoomNight& of, QDate night) {
    return std::any_of(nights.begin(), nights.end(), [&](const RoomNight& other) {
        return other.night == night && other.roomId == of.roomId && other.stay == of.stay;
    });
}

QString personsText(const CleaningParty& party) {
    QString text = QStringLiteral("大人%1").arg(party.adults);
    if (party.children > 0)
        text += QStringLiteral(" 子供%1").arg(party.children);
    return text;
}

// Widths of 部屋, 状態, 出発, 人数, 到着, 人数 and the mark's box, in characters.
constexpr double kColumnWidths[] = {14, 16, 24, 12, 24, 12, 6};

QString dayWithWeekday(QDate day) {
    static const QString weekdays = QStringLiteral("月火水木金土日");
    return day.toString(QStringLiteral("yyyy年M月d日（")) + weekdays.at(day.dayOfWeek() - 1) +
           u'）';
}

} // namespace

std::optional<CleaningSheet> loadCleaningSheet(QDate day) {
    const std::optional<RoomRack> rack = loadRoomRack(day, 1);
    const std::optional<QList<RoomNight>> nights = rack ? nightsAround(day) : std::nullopt;
    if (!nights)
        return std::nullopt;
    QHash<QString, QList<CleaningParty>> departing;
    QHash<QString, QList<CleaningParty>> arriving;
    for (const RoomNight& night : *nights) {
        if (night.night < day && !sameStayIn(*nights, night, day))
            departing[night.roomId].append(night.party);
        if (night.night == day && !sameStayIn(*nights, night, day.addDays(-1)))
            arriving[night.roomId].append(night.party);
    }
    CleaningSheet sheet{day, {}};
    for (const RackRoom& room : rack->rooms) {
        const RackRoomNight& status = room.nights.constFirst();
        sheet.rooms.append({room.name, status.status, status.reason, departing.value(room.id),
                            arriving.value(room.id)});
    }
    return sheet;
}

QList<QStringList> cleaningSheetCells(const CleaningSheet& sheet) {
    QList<QStringList> cells = {{QStringLiteral("部屋"), QStringLiteral("状態"),
                                 QStringLiteral("出発"), QStringLiteral("人数"),
                                 QStringLiteral("到着"), QStringLiteral("人数"),
                                 QStringLiteral("確認")}};
    const auto names = [](const QList<CleaningParty>& parties) {
        QStringList texts;
        for (const CleaningParty& party : parties)
            texts << party.guestName + QStringLiteral("様");
        return texts.join(u'、');
    };
    const auto persons = [](const QList<CleaningParty>& parties) {
        QStringList texts;
        for (const CleaningParty& party : parties)
            texts << personsText(party);
        return texts.join(u'、');
    };
    for (const CleaningRoom& room : sheet.rooms) {
        QString status = roomStatusText(room.status);
        if (!room.reason.isEmpty())
            status += QStringLiteral("（") + room.reason + QStringLiteral("）");
        cells.append({room.roomName, status, names(room.departing), persons(room.departing),
                      names(room.arriving), persons(room.arriving), QString()});
    }
    return cells;
}

void FillCleaningBook(NewWorkbook& book, const CleaningSheet& sheet) {
    book.setPageSetup(
        ListPageSetup(QStringLiteral("客室清掃表　") + dayWithWeekday(sheet.day), false));
    const int columns = int(std::size(kColumnWidths));
    for (int col = 1; col <= columns; ++col)
        book.setColumnWidth(col, kColumnWidths[col - 1]);
    const QList<QStringList> cells = cleaningSheetCells(sheet);
    for (int row = 1; row <= cells.size(); ++row) {
        const QStringList& line = cells[row - 1];
        for (int col = 1; col <= line.size(); ++col) {
            if (!line[col - 1].isEmpty())
                book.setText(CellAddress(col, row), line[col - 1]);
        }
    }
    book.setThinBorders(QStringLiteral("A1:") + CellAddress(columns, int(cells.size())));
}

} // namespace kvx
