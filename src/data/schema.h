// The tables of kvx.mde. Their column order and count are binding: most inserts name no
// columns. The statements are Jet SQL and run through the session like any other.
#pragma once

#include <QStringList>

namespace kvx {

class ADODB001;

// CREATE TABLE statements of the database as first delivered (before the start-time
// upgrades: T_KVX_KOMOKU without CHILD, no T_KVX_ROOM).
const QStringList& baseTableStatements();
// Indexes for the lookups of the windows; they change no result.
const QStringList& indexStatements();
// The start-time upgrades, in the order they run: CHILD, T_KVX_ROOM, the two tables of
// qualified invoices (T_KVX_INVOICE, T_KVX_KOMOKUZEI), then the wider check-out index of
// the charge lines in place of the old one, then the guest register (T_KVX_MEIBO), the
// receipts' facts and chain, the room nights and room statuses, and last the kitchen's
// tables (meals of an item, meal places, a stay's meal details, allergies, default times),
// then the link of bookings taken from travel sites to their stays, and the accounts the
// books are posted to (seeded with the table), and the record of refused guests.
const QStringList& startupUpgradeStatements();

// Runs the start-time upgrades through GF_ADOSQEXE2: a failure (the upgrade was done
// before) is expected and shows nothing. A file's date triggers are brought up to date,
// the plain staff passwords become hashes, and the stays' nights get their rooms. Returns
// what the start should tell the clerk ("" for nothing).
QString RunStartupUpgrades(ADODB001& db);

// The meal places every inn starts with (部屋食, 食事処, 宴会場): written with a new database's
// starting masters, and by the upgrade that makes their table, never again after.
const QStringList& MealPlaceSeedStatements();

// Creates every table and index of a new database, upgrades included, and no rows (a
// migration copies every row into it). Stops at the first failure, which the session has
// reported.
bool CreateSchema(ADODB001& db);

} // namespace kvx
