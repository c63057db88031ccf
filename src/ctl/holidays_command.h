// kvxctl holidays N: the national holidays of fiscal year N as the holiday window fills them.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// Prints "yyyy/mm/dd<TAB>name" per holiday to standard output; 2 on a bad argument or a year
// outside the computed range.
int holidaysCommand(const QStringList& args);

} // namespace kvx::ctl
