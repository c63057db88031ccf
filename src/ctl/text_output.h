// How the kvxctl text views reach standard output.
#pragma once

#include <QString>

namespace kvx::ctl {

// Writes to standard output at once, so a pipe sees the lines even if a later step fails.
void writeText(const QString& text);

} // namespace kvx::ctl
