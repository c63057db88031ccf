// A seam for the crash and race tests of the close sequence and of the receipt issue: when the
// environment variable KVX_FAULT_AT names a step, the process kills itself (SIGKILL, no
// clean-up) on reaching it; when KVX_PAUSE_AT names it, the process waits there KVX_PAUSE_MS
// milliseconds (2000 when unset), so that another terminal can act in between. Steps: "copied"
// (first backup written), "compacting" (inside the compaction), "compacted" (compacted file
// written and synced, not yet in place), "renamed" (compacted file in place, before the second
// copy), "receipt-shown" (the statements to issue computed as the clerk sees them, the issue
// not begun), "receipt-archived" (a receipt's PDF archived, not yet registered) and
// "receipt-row-written" (a register row written, its figures and payment not yet),
// "import-shown" (a booking list worked out as the clerk sees it, its write not begun) and
// "import-written" (every booking of the list written, not yet committed). Unset in normal
// use: then it does nothing.
#pragma once

namespace kvx {

void FaultPoint(const char* step);

} // namespace kvx
