// The guests whose surname, kana and telephone number begin with the typed texts, each
// with the date of the last stay, as the guest search lists them. The texts are matched as
// typed, blanks included, character for character.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct GuestSearchRow {
    QString id;
    QString name; // surname followed directly by the given name
    QString postNo;
    QString adrs1;
    QString adrs2;
    QString telNo;
    QString lastUse; // "yyyy/MM/dd", or "----/--/--" for a guest who never stayed
};

// The guest's latest check-in as the column RIYOYMD of a query on T_KVX_USER (Null for a
// guest who never stayed).
QString LastUseColumn();

// The SELECT for the three texts; an empty text sets no condition.
QString GuestSearchStatement(const QString& name1, const QString& kana, const QString& telNo);

// nullopt when the query failed (the session told the user).
std::optional<QList<GuestSearchRow>> SearchGuests(const QString& name1, const QString& kana,
                                                  const QString& telNo);

} // namespace kvx
