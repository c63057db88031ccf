// Shared by the fuzz targets that need a kvx database: one made once per process in a
// temporary folder, with every table and the starting master data.
#pragma once

#include "data/adodb001.h"

#include <QString>
#include <memory>

namespace kvx::fuzz {

// The untouched database file; targets that change data work on a copy of it.
const QString& pristineDatabase();

// A session on the file. Fuzzed SQL may not reach other files (ATTACH is refused; relative
// paths land in the temporary folder, the working directory) nor build huge values, and a
// statement stops after timeoutSeconds.
std::unique_ptr<ADODB001> openSession(const QString& file, int timeoutSeconds);

// Puts the pristine contents back into the session's database (rolling back what is open),
// much faster than opening a fresh copy for every input.
void restorePristine(ADODB001& db);

// Messages of the session are answered silently: the fuzzer's output stays readable.
void silenceMessages();

} // namespace kvx::fuzz
