// How the kvxctl text views reach standard output.
#pragma once

#include <QString>

namespace kvx::ctl {

// Writes to standard output at once, so a pipe sees the lines even if a later step fails.
void writeText(const QString& text);

// "kvxctl COMMAND: text" on standard error: why a command did nothing.
void tellError(const char* command, const QString& text);

} // namespace kvx::ctl
