// The register of one stay as its window enters it: the stay it is about, the lines it opens
// with, the line a companion starts as, which line may go, when the window asks for what is
// missing, and the passport copies an edit leaves to nobody.
#pragma once

#include "keys/stay_key.h"
#include "register/register_person.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

// The stay's party (adults and children) and its guest's name; none when the stay could not
// be read.
struct RegisterStay {
    int partySize = 0;
    QString guestName;
};
RegisterStay ReadRegisterStay(const StayKey& key);

// The line above the register: "山田太郎様　2026/12/13 ～ 2026/12/15　3名".
QString RegisterStayCaption(const StayKey& key, const RegisterStay& stay);

// The stay's lines; a stay entered before the register was kept has none, and its guest is
// offered as line 1 (offered: to be checked and saved).
struct OpenedRegister {
    QList<RegisterPerson> persons;
    bool offered = false;
};
OpenedRegister OpenRegister(const StayKey& key);

// A new line: a companion usually shares the address and telephone of line 1.
RegisterPerson NewCompanion(const QList<RegisterPerson>& persons);

// "宿泊の代表者は削除できません。" for line 1 (index 0) or no line; "" for any other.
QString RegisterLineRemovalProblem(int index);

// The missing items are asked for once the guests are here: from the check-in day on, or
// for a stay without a check-in.
bool RegisterGapsAsked(const StayKey& key, QDate today);

// The copies taken in since the last save that no foreign guest's line names any more.
QStringList OrphanedPassportImages(const QStringList& unsaved,
                                   const QList<RegisterPerson>& persons);

} // namespace kvx
