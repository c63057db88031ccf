// The front desk's sheet of a day (本日の到着・出発): the parties arriving (room, persons,
// transport, pick-up and its time, whether the register is complete), those leaving (room,
// whether their receipts are issued) and those staying on. kvxctl print arrivals shows its
// rows; the print menu prints it.
#pragma once

#include "meals/sheet_rows.h"
#include "stays/stay_list_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace kvx {

class NewWorkbook;

struct DayParty {
    QString guestId;
    QString guestName;
    QString room; // of the night the sheet speaks of
    int adults = 0;
    int children = 0;
    int nights = 0;
    int nightNo = 0; // which night the day is, for those staying on
    int transport = 0;
    int pickUp = 0;
    QTime pickUpTime; // invalid: none set
    bool registerIncomplete = false;
    ReceiptState receipts = ReceiptState::Open;
};

struct ArrivalsSheet {
    QDate day;
    QList<DayParty> arriving;  // check-in on the day, day use too
    QList<DayParty> departing; // check-out on the day, day use too
    QList<DayParty> staying;   // checked in before, leaving after
};

// nullopt when a query failed (the session has told the user why).
std::optional<ArrivalsSheet> loadArrivalsSheet(QDate day);

// The rows: 到着 (部屋, お名前, 大人, 子供, 泊数, 交通手段, 送迎, 送迎時刻, 名簿), 出発 (部屋,
// お名前, 大人, 子供, 領収書) and 滞在 (部屋, お名前, 大人, 子供, 泊目), each saying so when it
// has nobody.
QList<SheetRow> arrivalsSheetRows(const ArrivalsSheet& sheet);

// The rows on A4 landscape pages one page wide, the day in the page header.
void FillArrivalsBook(NewWorkbook& book, const ArrivalsSheet& sheet);

} // namespace kvx
