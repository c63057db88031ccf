// Placeholder until the translator's functions land.
#include "jetdb/jet_functions.h"

namespace kvx::jetdb {

bool registerJetFunctions(sqlite3*) {
    return true;
}

} // namespace kvx::jetdb
