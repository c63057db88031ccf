// Text of number and currency cells: what is stored (plain, fixed decimals, no separators)
// and what is shown (with thousands separators where the cell asks for them).
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kvx::gridnum {

// Reads "-1,234.5" and the like; blank or malformed text gives nullopt.
std::optional<double> parse(QStringView text);
// The stored form: rounded half away from zero, decimals fixed, no separators ("1234.50").
QString plain(double value, int decimals);
// The stored form with "," between thousands.
QString grouped(const QString& plainText);

} // namespace kvx::gridnum
