// kvxctl purge-register --before yyyy/mm/dd: drops the register lines of stays that checked
// out before the date, once they are more than three years old, and the refusals recorded
// before it (kept as long); asks nothing and prints how many lines went, then how many
// refusals.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int purgeRegisterCommand(const QStringList& args);

} // namespace kvx::ctl
