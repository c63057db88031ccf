// kvxctl purge-register --before yyyy/mm/dd: drops the register lines of stays that checked
// out before the date, once they are more than three years old; asks nothing and prints how
// many lines went.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int purgeRegisterCommand(const QStringList& args);

} // namespace kvx::ctl
