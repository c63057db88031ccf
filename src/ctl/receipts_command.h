// kvxctl receipts: the register of issued receipts as text or CSV, and the check of their
// kept PDFs.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// [--from yyyy/mm/dd] [--to yyyy/mm/dd] [--min N] [--max N] [--name TEXT] [--csv]: the
// receipts found, a header line and one tab-separated line each (or CSV). --verify: every
// receipt's PDF checked, one line per problem, exit 1 when there is any. 2 on a bad argument,
// 1 when the database cannot be read.
int receiptsCommand(const QStringList& args);

} // namespace kvx::ctl
