// The master data a new database starts with, so that an inn can work at once: the
// environment row, usage classes with bath-tax bands, a few charge items per class and the
// meal places.
// No staff account: login is off until the inn switches it on.
#pragma once

namespace kvx {

class ADODB001;

// Runs the inserts through the session; false at the first failure (reported by it).
bool SeedStartingMasters(ADODB001& db);

// The list price the starting masters give item `item` (1, 2, …) of class `kbn`; 0 for an
// item priced as it comes (advances, deposits) or one they do not hold.
int StartingItemPrice(char kbn, int item);

} // namespace kvx
