// How a line's units fall on a stay's nights, as the bill taxes them and the kitchen counts
// them: an even share each night, what is left over going one by one to the first nights, so
// the shares always add up to the units (a negative line takes its shares the same way).
#pragma once

#include <QList>

namespace kvx {

// `units` over `nights` nights (at least one).
QList<qint64> SpreadOverNights(qint64 units, qint64 nights);

} // namespace kvx
