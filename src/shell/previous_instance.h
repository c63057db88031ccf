// One running copy per application folder. The first start holds a lock file in the folder
// and listens on a local socket named after it; a later start asks that copy to come to
// the front instead of working on the same database.
#pragma once

class QWidget;

namespace kvx {

// True for the first copy: it keeps the lock and the socket as long as mainForm lives, and
// brings mainForm (and its open modal window) to the front when asked. False when another
// copy runs in the folder; that copy has then been asked to come to the front. A lock file
// left by a crashed run does not count.
bool ActivatePrevInstance(QWidget& mainForm);

} // namespace kvx
