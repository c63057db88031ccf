// What the report printouts read from the environment settings and where their templates are.
#pragma once

#include <QString>
#include <optional>

namespace kvx {

// The template `fileName` in the report folder (REPORT_PATH, else the application folder).
QString reportTemplatePath(const QString& fileName);

} // namespace kvx
