// The rows of the usage-class and bath-tax-band table as the window edits them, their save
// checks and the statements that replace the table with them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// One grid row, the cells in column order (ID, SUBID, KBNNAME, LOWER, UPPER, NYUTOZEI).
struct UsageClassRow {
    QString id;
    QString subId;
    QString name;
    QString lower;
    QString upper;
    QString bathTax;

    // Rows without an ID are left out of the table.
    bool kept() const { return !id.isEmpty(); }
};

// The stored rows by ID; nullopt when they could not be read (the session has told the user
// why).
std::optional<QList<UsageClassRow>> storedUsageClassRows();

// The first reason the rows cannot be stored, "" when they can. First the rows with an ID
// and a SUBID, in order, for an empty name, lower end, upper end and bath tax; then every
// kept row for keys and amounts that are not whole numbers (an empty SUBID included, as the
// key cannot hold it), and for a key (ID, SUBID) given twice.
QString usageClassSaveProblem(const QList<UsageClassRow>& rows);

// The delete of the whole table, then one insert per kept row, each cell as a text literal.
QStringList usageClassSaveStatements(const QList<UsageClassRow>& rows);

} // namespace kvx
