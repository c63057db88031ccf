// The starting set of 宿泊税 places, built into the program from lodging_tax_places.tsv (each
// place with its public source in a comment there), for the master window to copy in.
#pragma once

#include "billing/lodging_tax.h"

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// Rows of the places file: tab-separated CODE, NAME, FROMDATE, TODATE, LOWER, UPPER, AMOUNT,
// RATE, CHILDFREE (an empty cell is Null); blank lines and lines starting with '#' are
// comments. Nullopt and `error` set (the line number and what is wrong) for a malformed line.
std::optional<QList<LodgingTaxRule>> ParseLodgingTaxPlaces(const QString& text, QString& error);

// The built-in file's rows.
QList<LodgingTaxRule> StartingLodgingTaxPlaces();

} // namespace kvx
