// The 宿泊税 rules as the master window edits them: the grid's rows as text, their save
// checks, the rows they make, and the statements that replace the rules, the authorities in
// force and the bath tax's day-use setting with them.
#pragma once

#include "billing/lodging_tax.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// One grid row, the cells in column order; dates "yyyy/MM/dd", amounts as typed, the child
// exemption "1" when ticked.
struct LodgingTaxRow {
    QString code;
    QString name;
    QString from;
    QString to;
    QString lower;
    QString upper;
    QString amount;
    QString rate;
    QString childFree;

    // Rows without an authority are left out of the table.
    bool kept() const { return !code.trimmed().isEmpty(); }
    static LodgingTaxRow of(const LodgingTaxRule& rule);
};

// The first reason the rows cannot be stored ("3行目：…"), "" when they can: a name, a valid
// first night, a last night not before it, a lower end, an upper end above it, exactly one
// of amount and rate (a rate of 0 to 100), and no two rows of one authority whose nights
// and price tiers overlap (a night would have two taxes).
QString LodgingTaxSaveProblem(const QList<LodgingTaxRow>& rows);

// The kept rows as rules; only for rows that passed the checks.
QList<LodgingTaxRule> LodgingTaxRulesOf(const QList<LodgingTaxRow>& rows);

// The statements of a save: the rules, the authorities in force, the day-use setting.
QStringList LodgingTaxSaveStatements(const QList<LodgingTaxRow>& rows,
                                     const QStringList& authorities, bool dayUseBathTaxFree);

} // namespace kvx
