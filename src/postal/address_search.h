// The postal dictionary T_POSTDIC searched from a postal code or from an address, as the
// address lookup lists it: at most 200 entries per search, ordered by code.
#pragma once

#include <QList>
#include <QString>

namespace kvx {

inline constexpr int kMaxAddressEntries = 200;

struct AddressEntry {
    QString postNo; // seven digits, as stored
    QString adrs1;
    QString adrs2;
    QString adrs3;
};

struct AddressSearch {
    enum class Outcome { Found, NotFound, TooMany, Failed };
    Outcome outcome = Outcome::Failed;
    QList<AddressEntry> entries; // only when Found
};

// Codes beginning with the key ("-" ignored, so "123-45" searches 12345…; full-width digits
// and hyphens count as their half-width forms).
AddressSearch SearchByPostNo(const QString& key);
// Entries whose prefecture begins with adrs1 and whose rest (ADRS2 and ADRS3 together)
// begins with adrs2; "-" is ignored in both.
AddressSearch SearchByAddress(const QString& adrs1, const QString& adrs2);

// What the address lookup searches: a postal code, or a prefecture and the rest of an address.
struct AddressQuery {
    enum class By { PostNo, Address };
    By by = By::PostNo;
    QString postNo;
    QString adrs1;
    QString adrs2;
    AddressSearch search() const;
};

// The rest of an entry's address after the prefecture (ADRS2 and ADRS3 together).
QString AddressRest(const AddressEntry& entry);

// "123-4567" from "1234567".
QString HyphenatedPostNo(const QString& postNo);
// The list's text of an entry: "123-4567　東京都　千代田区丸の内".
QString AddressEntryText(const AddressEntry& entry);

} // namespace kvx
