// What the report printouts read from the environment settings and where their templates are.
#pragma once

#include <QString>
#include <optional>

namespace kvx {

// SYOHIZEI of the first row of T_KVX_ENV in percent, 0 when the table has no row; nullopt
// when the query failed (the session has told the user).
std::optional<double> readConsumptionTaxRate();

// The template `fileName` in the report folder (REPORT_PATH, else the application folder).
QString reportTemplatePath(const QString& fileName);

} // namespace kvx
