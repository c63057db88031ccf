#include "stays/arrivals_sheet.h"

#include "meals/day_stays.h"
#include "meals/meal_settings.h"
#include "meals/stay_meals.h"

#include <QHash>

namespace kvx {

namespace {

QString personsCount(int count) {
    return QString::number(count);
}

QString roomText(const QString& room) {
    return room.isEmpty() ? QStringLiteral("未割当") : room;
}

QString receiptText(ReceiptState state) {
    switch (state) {
    case ReceiptState::Open:
        return QStringLiteral("未発行");
    case ReceiptState::Partly:
        return QStringLiteral("一部発行済");
    case ReceiptState::Settled:
        return QStringLiteral("発行済");
    }
    return {};
}

void appendSection(QList<SheetRow>& rows, const QString& title, const QStringList& headings,
                   const QList<QStringList>& lines, const QString& none) {
    rows.append({SheetRow::Kind::Title,
                 {QStringLiteral("【") + title + QStringLiteral("】"),
                  QStringLiteral("%1組").arg(lines.size())}});
    if (lines.isEmpty()) {
        rows.append({SheetRow::Kind::Title, {none}});
        return;
    }
    rows.append({SheetRow::Kind::Heading, headings});
    for (const QStringList& line : lines)
        rows.append({SheetRow::Kind::Line, line});
}

// Widths of the nine columns, in characters.
const QList<double> kColumnWidths = {12, 20, 6, 6, 8, 10, 8, 10, 10};

} // namespace

std::optional<ArrivalsSheet> loadArrivalsSheet(QDate day) {
    const auto stays = LoadDayStays(day);
    const auto list = stays ? loadStayList(day) : std::nullopt;
    const auto details = list ? StayMealsCovering(day) : std::nullopt;
    if (!details)
        return std::nullopt;
    QHash<StayKey, StayListRow> rows;
    for (const StayListRow& row : *list)
        rows.insert({row.guestId, row.checkIn, row.checkOut}, row);
    ArrivalsSheet sheet{day, {}, {}, {}};
    for (const DayStay& stay : *stays) {
        const StayListRow row = rows.value(stay.key);
        DayParty party;
        party.guestId = stay.key.guestId;
        party.guestName = stay.guestName;
        party.adults = stay.adults;
        party.children = stay.children;
        party.nights = int(NightsOf(stay.key));
        party.nightNo = int(stay.key.checkIn.daysTo(day)) + 1;
        party.transport = stay.transport;
        party.pickUp = stay.pickUp;
        party.pickUpTime = details->value(stay.key).pickUp;
        party.registerIncomplete = row.registerIncomplete;
        party.receipts = row.receipts;
        if (stay.key.checkIn == day) {
            party.room = stay.roomNameOn(day);
            sheet.arriving.append(party);
        }
        if (stay.key.checkOut == day) {
            // The room left is the last night's; a day use's is its own.
            party.room = stay.roomNameOn(party.nights > 0 ? day.addDays(-1) : day);
            sheet.departing.append(party);
        }
        if (stay.key.checkIn < day && day < stay.key.checkOut) {
            party.room = stay.roomNameOn(day);
            sheet.staying.append(party);
        }
    }
    return sheet;
}

QList<SheetRow> arrivalsSheetRows(const ArrivalsSheet& sheet) {
    QList<SheetRow> rows = {
        {SheetRow::Kind::Title, {QStringLiteral("本日の到着・出発"), dayWithWeekday(sheet.day)}}};
    QList<QStringList> arriving;
    for (const DayParty& p : sheet.arriving) {
        arriving.append(
            {roomText(p.room), p.guestName + QStringLiteral("様"), personsCount(p.adults),
             personsCount(p.children),
             p.nights == 0 ? QStringLiteral("日帰り") : QStringLiteral("%1泊").arg(p.nights),
             transportText(p.transport), pickUpText(p.pickUp),
             p.pickUp == 1 ? MealTimeText(p.pickUpTime) : QString(),
             p.registerIncomplete ? QStringLiteral("未記入") : QStringLiteral("記入済")});
    }
    appendSection(rows, QStringLiteral("到着"),
                  {QStringLiteral("部屋"), QStringLiteral("お名前"), QStringLiteral("大人"),
                   QStringLiteral("子供"), QStringLiteral("泊数"), QStringLiteral("交通手段"),
                   QStringLiteral("送迎"), QStringLiteral("送迎時刻"), QStringLiteral("名簿")},
                  arriving, QStringLiteral("到着の予定はありません。"));
    QList<QStringList> departing;
    for (const DayParty& p : sheet.departing) {
        departing.append({roomText(p.room), p.guestName + QStringLiteral("様"),
                          personsCount(p.adults), personsCount(p.children),
                          receiptText(p.receipts)});
    }
    appendSection(rows, QStringLiteral("出発"),
                  {QStringLiteral("部屋"), QStringLiteral("お名前"), QStringLiteral("大人"),
                   QStringLiteral("子供"), QStringLiteral("領収書")},
                  departing, QStringLiteral("出発の予定はありません。"));
    QList<QStringList> staying;
    for (const DayParty& p : sheet.staying) {
        staying.append({roomText(p.room), p.guestName + QStringLiteral("様"),
                        personsCount(p.adults), personsCount(p.children),
                        QStringLiteral("%1泊目／%2泊").arg(p.nightNo).arg(p.nights)});
    }
    appendSection(rows, QStringLiteral("滞在"),
                  {QStringLiteral("部屋"), QStringLiteral("お名前"), QStringLiteral("大人"),
                   QStringLiteral("子供"), QStringLiteral("泊目")},
                  staying, QStringLiteral("連泊のお客様はいません。"));
    return rows;
}

void FillArrivalsBook(NewWorkbook& book, const ArrivalsSheet& sheet) {
    FillDaySheetBook(book, QStringLiteral("本日の到着・出発"), sheet.day, arrivalsSheetRows(sheet),
                     kColumnWidths);
}

} // namespace kvx
