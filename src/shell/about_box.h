// The About box (F1 on the main menu): the program's name, its version and the application
// folder it works in, which is what a technician asks for first.
#pragma once

#include <QString>

namespace kvx {

QString AboutText();
void ShowAboutBox();

} // namespace kvx
