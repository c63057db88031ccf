// The list of 宿泊税 places: the ones built into the program from lodging_tax_places.tsv and
// any the inn took in from a file of the same format, each row with its public source. The
// master window copies places from it, kvxctl lists and imports it.
#pragma once

#include "billing/lodging_tax.h"

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// One row of the list: a tier of a place, where its figures come from, and its line in the
// file it was read from (0 when it was not read from a file).
struct ListedLodgingTax {
    LodgingTaxRule rule;
    QString source;
    int line = 0;
};

// Rows of the places file: tab-separated CODE, NAME, FROMDATE, TODATE, LOWER, UPPER, AMOUNT,
// RATE, CHILDFREE, SOURCE (an empty cell is Null; SOURCE may be empty); blank lines and lines
// starting with '#' are comments. Nullopt and `error` set (the line number and what is
// wrong) for a malformed line or two rows of a place that overlap, the latter told as the
// master window tells it.
std::optional<QList<ListedLodgingTax>> ParseLodgingTaxPlaces(const QString& text, QString& error);

// The built-in file's rows.
QList<ListedLodgingTax> StartingLodgingTaxList();
// Their rules alone.
QList<LodgingTaxRule> StartingLodgingTaxPlaces();

} // namespace kvx
