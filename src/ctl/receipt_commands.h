// kvxctl issue and reopen: a stay's receipt issued, and its receipts reopened, as the stay
// window's F8 and F7 do, for scripts. The receipt is archived, never sent to a printer.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// GUEST DATE N [--checkin yyyy/mm/dd] [--pay METHOD[:AMOUNT][,METHOD:AMOUNT]]: receipt number N
// of the stay issued, its serial ("No.000123") printed. 1 when it is refused (nothing
// written), 2 on a wrong call.
int issueCommand(const QStringList& args);

// GUEST DATE [--checkin yyyy/mm/dd]: every receipted line of the stay open again and its
// standing receipts voided, their serials printed. 1 when there is nothing to reopen.
int reopenCommand(const QStringList& args);

} // namespace kvx::ctl
