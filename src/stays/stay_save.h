// Checking, saving and deleting one stay: the header, a guest registered on the way, and the
// open lines of each edited grid, each save in one transaction.
#pragma once

#include "keys/stay_key.h"
#include "register/register_rows.h"
#include "stays/charge_lines.h"
#include "stays/stay_header.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kvx {

class SaveTransaction;

struct StayEntry {
    StayHeader header;
    std::array<QList<ChargeLine>, kLineGrids> lines; // rows with an item
    bool headerEdited = false;
    bool namesEdited = false;
    std::array<bool, kLineGrids> linesEdited{};
};

// The message of the first failing check, header first, then the lines grid by grid;
// "" when the entry may be saved.
QString StayInputProblem(const StayEntry& entry);

// What a save did: the key of the saved stay, or, with nothing written, the question to put
// to the clerk because others hold the room on a night of the stay, or it is stopped then.
struct StaySave {
    std::optional<StayKey> key;
    QString roomQuestion;
    explicit operator bool() const { return key.has_value(); }
};

enum class RoomSharing { Ask, Accepted };

// Saves the entry as a new stay (`stored` empty) or over the stored stay `stored`, whose
// dates may have been changed on screen: the stay then moves, with all its lines, and its
// nights keep their rooms where free. A room chosen (for a new stay, or another room than
// stored) takes all the nights: with RoomSharing::Ask a room held by another party, or stopped,
// on one of them stops the save with the question to ask; saving again with Accepted writes it
// with those nights left without a room. A refused or failed save leaves both empty (the user was
// told why; nothing was written).
StaySave SaveStayRecord(const StayEntry& entry, const std::optional<StayKey>& stored,
                        RoomSharing sharing = RoomSharing::Ask);

// The writes of SaveStayRecord within a transaction the caller holds, for a caller that stores
// many stays at once (a list of bookings) and has checked each entry and its key before: the
// room stays as stored, or for a new stay, all nights go to the room given. The key written;
// nullopt when a statement failed (told; the transaction is rolled back).
std::optional<StayKey> WriteStayRecord(SaveTransaction& transaction, const StayEntry& entry,
                                       const std::optional<StayKey>& stored);

// Deletes the stay and all its lines, receipted ones too, in one transaction; its register
// lines stay for three years after the check-out, marked as from a deleted stay. Says what
// was kept; nullopt when it failed or the stay was not there any more (the user was told).
std::optional<RegisterRemoval> DeleteStayRecord(const StayKey& key);
// The same within a transaction the caller holds and commits; the passport copies of the
// removal are the caller's to remove after the commit.
std::optional<RegisterRemoval> DeleteStayWithin(SaveTransaction& transaction, const StayKey& key);

} // namespace kvx
