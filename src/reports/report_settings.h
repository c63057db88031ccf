// What the report printouts read from the environment settings and where their templates are.
#pragma once

#include "reports/bill_sums.h"

#include <QString>
#include <optional>

namespace kvx {

// SYOHIZEI of the first row of T_KVX_ENV in percent, 0 when the table has no row, and the
// reduced rate of the invoice settings; nullopt when a query failed (the session has told the
// user).
std::optional<ReportTaxRates> readReportTaxRates();

// The template `fileName` in the report folder (REPORT_PATH, else the application folder).
QString reportTemplatePath(const QString& fileName);

} // namespace kvx
