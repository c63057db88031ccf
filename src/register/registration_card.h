// The registration card "宿泊カード" of one stay: its persons as the register holds them, for
// the guests to check and sign at check-in. kvxctl print card and the register window's F8
// print the same cells through the template "宿泊カードひな形.xlsx".
#pragma once

#include "spreadsheet/sheet_cells.h"
#include "keys/stay_key.h"

#include <optional>

namespace kvx {

inline const QString kRegistrationCardTemplate = QStringLiteral("宿泊カードひな形.xlsx");

// Lines of persons the card has room for.
constexpr int kCardLines = 12;

// The cells the card writes; nullopt when a query failed (the session told why). A stay
// without register lines gives a card with only its header, to be filled in by hand.
std::optional<SheetCells> ReadRegistrationCard(const StayKey& stay);

} // namespace kvx
