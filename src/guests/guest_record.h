// One guest of T_KVX_USER as the guest window edits it: the checks of its fields, reading
// it, and storing or deleting it. Storing and deleting run in one transaction of G_DB each;
// a failure is told by the session and leaves the stored rows as they were.
#pragma once

#include "register/register_rows.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// The fields in the window's order.
enum class GuestField {
    Name1,
    Name2,
    Kana,
    PostNo,
    Adrs1,
    Adrs2,
    Adrs3,
    TelNo,
    FaxNo,
    Keitai,
    Mail1,
    Mail2
};

struct GuestRecord {
    QString name1, name2, kana, postNo, adrs1, adrs2, adrs3, telNo, faxNo, keitai, mail1, mail2;
    int dmSend = 0; // 0 "送らない", 1 "送る"

    QString text(GuestField field) const;
    QString& text(GuestField field);
};

struct GuestInputError {
    GuestField field;
    QString message;
};

// The first field that fails its check, with the message to show; nullopt when all pass.
std::optional<GuestInputError> CheckGuestInput(const GuestRecord& guest);

// The 47 prefectures of the address list, north to south.
const QStringList& Prefectures();

// The guest's row; nullopt when it is not there or could not be read.
std::optional<GuestRecord> ReadGuest(const QString& id);

// The next free ID ("000001" for the first guest); empty when the query failed.
QString NewGuestId();

// Stores a new guest and returns its ID; empty when nothing was stored.
QString InsertGuest(const GuestRecord& guest);
bool UpdateGuest(const QString& id, const GuestRecord& guest);
// Removes the guest with every stay and charge line (kept-aside lines too), or nothing. The
// register lines of stays that checked out less than three years ago stay, marked deleted;
// the result says how many. nullopt when nothing was removed.
std::optional<RegisterRemoval> DeleteGuestWithStays(const QString& id);

} // namespace kvx
