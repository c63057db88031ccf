// Entry fields whose whole content is selected when they get the focus, so typing replaces it.
#pragma once

class QEvent;
class QObject;

namespace kvx {

// For an event filter: selects the text of a line edit that receives the focus.
void SelectAllOnFocusIn(QObject* watched, QEvent* event);

} // namespace kvx
