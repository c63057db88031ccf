// ZULCOM's text and money helpers: byte length in the Japanese ANSI code page, money cut to
// hundreds, spreadsheet cell names.
#pragma once

#include "values/currency.h"

#include <QString>
#include <optional>

namespace kvx {

// Bytes of the text in code page 932: full-width characters 2, ASCII and half-width
// katakana 1. A character the code page cannot hold counts 1, as the "?" written in its
// place; the few Unicode forms Windows maps onto code page 932 by best fit count 2.
qint32 AnsiByteLength(const QString& text);

// The amount rounded to whole yen (half away from zero), then cut to a multiple of 100
// towards zero: 12399.6 → 12400, 12399 → 12300, −12399 → −12300.
Currency FloorToHundred(Currency amount);

// The tax (or service charge) at `ratePercent` on `amount`, in whole yen with the fraction
// cut: FloorToHundred(amount × rate) / 100, the rate a decimal to 1/10000 and the product
// exact. The one rule of every bill. Nullopt when the tax does not fit in money.
std::optional<Currency> TaxAtRate(Currency amount, Currency ratePercent);

// What the user is told when a figure does not fit in money; nothing is shown or printed.
QString AmountTooLargeMessage();

// "C12" for column 3, row 12. Meant for columns 1 to 26.
QString CellAddress(int column, int row);

} // namespace kvx
