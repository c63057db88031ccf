// Text of number and currency cells: what is stored (plain, fixed decimals, no separators)
// and what is shown (with thousands separators where the cell asks for them). Values are
// exact decimals of at most four places (Currency), never floating point.
#pragma once

#include "values/currency.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kvx::gridnum {

// Whether the text is a number as a cell takes it: "-1,234.5" and the like, "," only
// between thousands.
bool isNumber(QStringView text);
// Its value rounded to `decimals` places (at most four), half away from zero; nullopt when
// it is not a number or beyond what money holds.
std::optional<Currency> parse(QStringView text, int decimals);
// Where the exact value of a number lies against a limit; nullopt as for parse.
std::optional<std::strong_ordering> compare(QStringView text, Currency limit);
// The stored form of a value already rounded: decimals fixed, no separators ("1234.50").
QString plain(Currency value, int decimals);
// The stored form with "," between thousands.
QString grouped(const QString& plainText);

} // namespace kvx::gridnum
