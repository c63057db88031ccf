// The register lines of one stay in T_KVX_MEIBO: reading them, replacing them from the
// register window, and what the stay's own save and delete do to them. The lines are written
// from the guest record when a stay is saved the first time and are the stay's own from then
// on: a later change of the guest record changes no register.
#pragma once

#include "keys/stay_key.h"
#include "register/register_person.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace kvx {

namespace jetdb {
class RecordSet;
}
class SaveTransaction;

// Rows of a stay or guest are kept this long after the check-out, whatever happens to it.
constexpr int kRegisterYears = 3;

// The last day a register line of a stay checking out on `checkOut` is kept: the day three
// years after (the 28th for a check-out on 29 February); it may go from the day after.
QDate RegisterKeptUntil(QDate checkOut);

// One line of a query on T_KVX_MEIBO.
RegisterPerson ReadRegisterPerson(const jetdb::RecordSet& records);

// The stay's lines in line order; nullopt when the query failed (the session told why).
std::optional<QList<RegisterPerson>> LoadRegister(const StayKey& key);

// The lines of every stay covering `day` (check-in on or before, check-out on or after), by
// stay; nullopt when the query failed.
std::optional<QHash<StayKey, QList<RegisterPerson>>> RegistersCovering(QDate day);

// Replaces the stay's lines by `persons`, numbered 1 onward in the order given, in one
// transaction, which also fills the guest record's empty address, telephone and e-mail from
// the first line (GuestFillStatements) and takes each person's allergy entry from the line
// the person was read from (lineNo; 0 for a person added since) to the new one, dropping the
// entries of lines no person came from. Passport copies no line names any more are removed
// after the commit. False when nothing was written (the user was told).
bool SaveRegister(const StayKey& key, const QList<RegisterPerson>& persons);

// Line 1 as the guest record `guestId` gives it (empty names for a guest no longer there);
// nullopt when the query failed (the session told why).
std::optional<RegisterPerson> GuestAsRegisterPerson(const QString& guestId);

// In the transaction of a stay's save: line 1 from the guest record when the stay has no
// line 1 yet, and every line of the stay takes the stay's room and counts as living again
// (a stay deleted and entered again). False when a statement failed (rolled back).
bool WriteRegisterAtStaySave(SaveTransaction& transaction, const StayKey& key,
                             const QString& roomId);

// In the transaction of a stay that moves to other dates: its lines move with it.
bool MoveRegister(SaveTransaction& transaction, const StayKey& from, const StayKey& to);

struct RegisterRemoval {
    int kept = 0;       // lines kept, marked as from a deleted stay
    QDate keptUntil;    // the latest day any of them must be kept to
    QStringList images; // passport copies of the lines dropped, to remove after the commit
};

// In the transaction of a stay's (or a guest's, guestOnly) delete: lines still to be kept on
// `today` (RegisterKeptUntil) stay, marked deleted; older ones go.
// nullopt when a statement failed (rolled back).
std::optional<RegisterRemoval> KeepRegisterOnStayDelete(SaveTransaction& transaction,
                                                        const StayKey& key, QDate today);
std::optional<RegisterRemoval> KeepRegisterOnGuestDelete(SaveTransaction& transaction,
                                                         const QString& guestId, QDate today);

// The earliest check-out whose lines are still kept on `today`, and so the latest date
// `PurgeRegister` takes: it removes just what a delete on `today` drops.
QDate LatestPurgeDate(QDate today);

// Removes the lines of stays that checked out before `before` (deleted stays and stays still
// there alike) and their passport copies, in one transaction. The number removed; nullopt
// when it failed (told through the session). The caller keeps `before` within LatestPurgeDate.
std::optional<int> PurgeRegister(QDate before);

// The sentence telling the user what stayed, "" when nothing did.
QString RegisterKeptMessage(const RegisterRemoval& removal);

} // namespace kvx
