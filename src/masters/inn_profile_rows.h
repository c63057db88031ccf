// The inn's profile as its master window edits it: the one row of T_KVX_HOTEL and the
// qualified-invoice registration number, their save checks, the stored profile and the
// statements that replace the row.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class SaveTransaction;

// The fields as typed, in the window's order.
struct InnProfile {
    QString name;
    QString postNo;
    QString address1;
    QString address2;
    QString tel;
    QString fax;
    QString email;
    QString url;
    QString registrationNumber;
};

// The first failed check and the field it is about.
struct InnProfileProblem {
    QString InnProfile::*field;
    QString message;
};

// A name, postcode, first address line, telephone and fax number; name and address lines
// of at most 25 full-width characters; a registration number, when given, of "T" and 13
// digits. nullopt when all pass.
std::optional<InnProfileProblem> innProfileSaveProblem(const InnProfile& profile);

// The number as printed: blanks around it dropped, full-width letters and digits made
// half-width and a small "t" capital, so what the clerk meant is what the check sees.
QString normalizedRegistrationNumber(const QString& typed);

// A given number whose check digit fails: it may still be a sole proprietor's, so the
// window asks before saving it.
bool registrationCheckDigitFails(const InnProfile& profile);

// The stored row (empty fields when there is none) with the registration number; nullopt
// when the row could not be read (the session has told the user why).
std::optional<InnProfile> storedInnProfile();

// Replaces the row and stores the normalized registration number within `transaction`;
// stamp is "yyyy/mm/dd hh:mm:ss". False when a statement failed (the session told the user
// and the transaction is rolled back).
bool saveInnProfile(SaveTransaction& transaction, const InnProfile& profile, const QString& stamp);

} // namespace kvx
