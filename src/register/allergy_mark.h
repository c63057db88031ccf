// What a register line shows of its person's allergy entry, so the clerk sees it beside the
// name: "アレルギー：卵・乳・その他　お子様食", with "要確認" first when the entry was made
// for a name the line no longer holds (the kitchen's sheet marks it so too).
#pragma once

#include "register/person_allergies.h"

#include <QString>

namespace kvx {

// "" for no entry.
QString AllergyMark(const PersonAllergy& allergy, const QString& lineName);

} // namespace kvx
