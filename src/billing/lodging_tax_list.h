// The list of 宿泊税 places as the inn has it, the built-in rows with the places it took in
// from a file, and the changes kvxctl makes to it and to the places the inn collects for.
// The rules of the places in use are the master's (T_KVX_SYUKUZEI): a place is copied there
// from the list when first put to use, and a place taken in again replaces its rows there.
#pragma once

#include "billing/lodging_tax_places.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace kvx {

// The built-in rows, a place taken in from a file in place of the built-in one of the same
// code, then the places only taken in. Nullopt when a query failed.
std::optional<QList<ListedLodgingTax>> ReadLodgingTaxList(bool& tooLarge);

// The codes of T_KVX_SYUKUZEI, each once, as stored.
std::optional<QStringList> ReadLodgingTaxMasterCodes();

// The statements that take `rows` (read from a file) in: each of their places replaces its
// rows in the list and, where the master holds the place (`masterCodes`), there too.
QStringList LodgingTaxImportStatements(const QList<ListedLodgingTax>& rows,
                                       const QStringList& masterCodes);

// The statements that make `codes` the places in use, copying from `list` the rows of a
// place the master does not hold yet. `unknown` is set to the first code neither has, and
// then nothing is returned.
QStringList LodgingTaxUseStatements(const QStringList& codes, const QStringList& masterCodes,
                                    const QList<ListedLodgingTax>& list, QString& unknown);

} // namespace kvx
