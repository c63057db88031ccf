// The one row of environment settings as the window edits it: its save checks, the stored
// row and the statements that store it.
#pragma once

#include "values/currency.h"

#include <QString>
#include <optional>

namespace kvx {

class SaveTransaction;

// The largest consumption-tax and reduced rate, 99.99 %.
inline constexpr Currency kLargestTaxRate = Currency::fromUnits(99'9900);

struct EnvironmentRow {
    // Cells 1 to 3 as typed: consumption-tax rate, service-charge rate, bath-tax amount.
    QString taxRate;
    QString serviceRate;
    QString bathTax;
    // List indexes of cells 4 to 7, -1 when nothing is chosen.
    int bathTaxPersons = -1;
    int bathTaxPer = -1;
    int receiptName = -1;
    int paper = -1;
    // Cell 8 as typed: the reduced consumption-tax rate, kept in T_KVX_INVOICE.
    QString reducedRate;
};

// The first reason the row cannot be stored, "" when it can: nothing chosen in cells 4, 5
// or 6 (in that order), then a rate or amount that is typed but not a number within its
// range (0 to 99.99 %, 0 to 100 %, 0 to 99,999 yen, reduced rate 0 to 99.99 %). Empty
// cells and cell 7 pass.
QString environmentSaveProblem(const EnvironmentRow& row);

// "INSERT INTO T_KVX_ENV VALUES ( …)": cells 1 to 3 as text literals, 4 to 7 as numbers.
QString environmentInsertSql(const EnvironmentRow& row);

// The reduced rate as the literal stored in T_KVX_INVOICE.KEIGEN: the number, or Null for an
// empty cell, which readers take as the default rate.
QString reducedRateLiteral(const EnvironmentRow& row);

// The stored row of T_KVX_ENV, cells 1 to 7 (a Null list index as 0), reducedRate left
// empty; nullopt when there is no row or it could not be read.
std::optional<EnvironmentRow> storedEnvironmentRow();
// Cell 8 as stored in T_KVX_INVOICE; nullopt when it could not be read.
std::optional<QString> storedReducedRate();

// Replaces the row of T_KVX_ENV and stores the reduced rate within `transaction`; false when
// a statement failed (the session told the user and the transaction is rolled back).
bool saveEnvironment(SaveTransaction& transaction, const EnvironmentRow& row);

} // namespace kvx
