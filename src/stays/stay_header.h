// The stay header as plain data: the cells of the header grid, its drop-down lists, loading
// a stored stay and looking for the guest of an earlier stay.
#pragma once

#include "keys/stay_key.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kvx {

inline constexpr int kAddressees = 5;

// A drop-down pair: codes (the hidden column) and names (the shown one), in the same order.
struct CodeList {
    QStringList codes;
    QStringList names;
};

CodeList ReadUsageClasses();
CodeList ReadRooms();
CodeList ReadStaff();
const QStringList& TransportNames(); // 車, 電車, バス, その他: KOTU is the position
const QStringList& PickupNames();    // 不要, 要: SOGEI is the position

struct StayHeader {
    QString guestId; // empty while the guest is not yet registered
    bool repeatGuest = false;
    QString surname;
    QString givenName;
    QString telephone;
    QString checkIn; // as typed
    QString checkOut;
    QString adults;
    QString children;
    QString usageClassId; // codes; empty when nothing is chosen
    QString roomId;
    QString staffName;
    QString arrival;
    int transport = -1; // list positions; -1 when nothing is chosen
    int pickup = -1;
    std::array<QString, kAddressees> addressees;
    bool lodgingTaxExempt = false; // 宿泊税免除 (school trip), T_KVX_SYUKUZEIMEN
    // A new guest's name reading in full-width katakana, as captured from the input method
    // while the names were typed; empty for a registered guest or when nothing was converted.
    QString reading;
    // A new guest's postal code and address (prefecture, town, house number and building),
    // registered with the guest; a registered guest's are kept in the guest record only.
    QString postNo, address1, address2, address3;
};

// The header's rules as the clerk edits it.
// A date as the header shows it ("2026/12/05" from "2026/12/5" or "20261205"); other text as it
// is.
QString ShownEntryDate(const QString& text);
// The nights between the two dates; empty when either is no date.
QString NightsBetween(const QString& checkIn, const QString& checkOut);
// The check-out `nights` after the check-in (text that is no number counts as 0); empty when the
// check-in is no date or no nights are given.
QString CheckOutAfter(const QString& checkIn, const QString& nights);

// The stay and its guest; nullopt when the stay is not stored (or could not be read).
std::optional<StayHeader> LoadStayHeader(const StayKey& key);

// What the stay header shows of a guest.
struct GuestIdentity {
    QString id;
    QString surname;
    QString givenName;
    QString telephone;
};

// Guests whose surname begins with `surname` and whose telephone is `telephone`.
struct RepeatGuestSearch {
    int count = 0;
    GuestIdentity guest; // when there is exactly one
};
// nullopt when the queries failed (the session told the user).
std::optional<RepeatGuestSearch> SearchRepeatGuest(const QString& surname,
                                                   const QString& telephone);

} // namespace kvx
