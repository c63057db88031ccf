// kvxctl stay GUEST DATE [--checkin yyyy/mm/dd]: the stay window's content as text.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// The stay of the guest covering DATE (the one beginning on the --checkin date where the
// guest has two): its header, the open lines of each grid with their subtotals, and the
// totals per receipt number as the window shows them. 2 on a bad argument, 1 when there is
// no such stay or the database cannot be read.
int stayCommand(const QStringList& args);

} // namespace kvx::ctl
