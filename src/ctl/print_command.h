// kvxctl print: one subcommand per printout, each in its own file.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int printCommand(const QStringList& args);

// The subcommands; each takes the words after its name.
int printGuestsCommand(const QStringList& args);
int printStatementCommand(const QStringList& args);
// The reports print on the default printer unless --cells or --pdf FILE is given.
int printSalesCommand(const QStringList& args);
int printDailyCommand(const QStringList& args);
int printCashUpCommand(const QStringList& args);
int printPostcardsCommand(const QStringList& args);
int printLodgingTaxCommand(const QStringList& args);
int printBathTaxCommand(const QStringList& args);
// The guest register prints only as cells, a PDF or a CSV file.
int printRegisterCommand(const QStringList& args);
int printCardCommand(const QStringList& args);
// The housekeeping sheet of a day, as cells only.
int printCleaningCommand(const QStringList& args);
// The kitchen's sheet (調理場連絡表) and the arrivals and departures of a day, as cells or a PDF.
int printMealsCommand(const QStringList& args);
int printArrivalsCommand(const QStringList& args);
// The business figures of a year and the accommodation survey's of a month, as cells, CSV or
// a PDF.
int printStatsCommand(const QStringList& args);
int printSurveyCommand(const QStringList& args);

} // namespace kvx::ctl
