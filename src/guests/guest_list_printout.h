// Prints the guest list: renders it with LibreOffice and shows it in the print preview,
// from which the clerk prints. Every failure is told to the clerk.
#pragma once

class QWidget;

namespace kvx {

void PrintGuestList(QWidget* parent);

} // namespace kvx
