// Qt's own words (the file dialog's buttons and labels, standard dialog buttons, the context
// menu of a text field) in Japanese, whatever the locale the program was started in: the
// clerk's screens are Japanese throughout.
#pragma once

class QCoreApplication;
class QTranslator;

namespace kvx {

// Loads Qt's Japanese translations into app (the translator belongs to app); null when they
// are not installed (the package qt6-translations-l10n) and Qt then speaks English.
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace kvx
