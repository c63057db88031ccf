// The rows of the stay list of a working date as plain data: every stay covering the date
// with its guest and receipt state. The stay list window shows them; kvxctl stays prints
// them.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// A stay's receipts: no line receipted yet (or no lines), some, or all.
enum class ReceiptState { Open = 0, Partly = 1, Settled = 9 };

struct StayListRow {
    QString guestId;
    QString guestName; // NAME1 followed directly by NAME2
    QDate checkIn;
    QDate checkOut;
    int nights = 0;
    int adults = 0;
    int children = 0;
    QString arrival; // 入込
    int transport = 0;
    int pickUp = 0;
    ReceiptState receipts = ReceiptState::Open;
    QString roomName;                // "" without a room
    bool registerIncomplete = false; // a person's line lacks something, or a person is missing
};

// From the counts of open and receipted lines of one stay.
ReceiptState receiptStateOf(qint64 openLines, qint64 receiptedLines);
// "　未　", "一部済", "　済　".
QString receiptStateText(ReceiptState state);
// 0 "車", 1 "電車", 2 "バス", 3 "その他"; "" for anything else.
QString transportText(int transport);
// 0 "不要", 1 "要"; "" for anything else.
QString pickUpText(int pickUp);
// The date with the era it falls in: 令和8年12月12日 for 2026/12/12.
QString eraDateText(QDate date);

// The stays whose check-in is on or before the date and whose check-out is on or after it,
// in check-in order, each with the receipt state of its own lines; settled stays included.
// nullopt when the query failed (the session has told the user why).
std::optional<QList<StayListRow>> loadStayList(QDate workDate);

// "未記入" on a stay whose guest register is incomplete, "" otherwise.
QString registerMarkText(bool incomplete);

// The cells of columns 2 to 14 of the list's grid, as shown: guest ID to receipt state, then
// the room and the register mark.
QStringList stayListCells(const StayListRow& row);

} // namespace kvx
