// A real database with the party the register is about: 山田 (the stay's own guest, a full
// guest record), a Japanese companion and a foreign companion without an address in Japan,
// whose passport copy is a real image file.
#pragma once

#include "register/register_person.h"
#include "keys/stay_key.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QDate>
#include <QString>

namespace kvx::test {

// The permission bits of a file or folder as stat gives them (0600); -1 when it is missing.
int fileMode(const QString& path);

class RegisterFixture {
public:
    explicit RegisterFixture(DatabaseHost host = DatabaseHost::File);

    // Saves a new stay of the guest 000001 (山田) through the stay window's save.
    StayKey saveStay(QDate checkIn, QDate checkOut, const QString& roomId = QString());
    // Adds the two companions to the stay's register, as the register window saves them.
    void addCompanions(const StayKey& stay);
    // A PNG image file of a few pixels, written outside the application folder.
    QString imageFile(const QString& name = QStringLiteral("山田花子のパスポート.png"));

    static RegisterPerson japaneseCompanion();
    static RegisterPerson foreignCompanion(); // without its passport copy

    TestDatabase db;
    ScriptedMessages messages;
    QString storedImage; // the passport copy's name after addCompanions
};

} // namespace kvx::test
