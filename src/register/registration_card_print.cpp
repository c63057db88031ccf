/*
 * Reads the stay's card cells and prints them through the card template to a default PrintTarget;
 * true only when the outcome is Printed.
 */
#include "register/registration_card_print.h"

#include "register/registration_card.h"
#include "reports/report_printing.h"

namespace kvx {

bool PrintRegistrationCard(const StayKey& stay, QWidget*) {
    const std::optional<SheetCells> cells = ReadRegistrationCard(stay);
    if (!cells)
        return false;
    return printReportSheet(kRegistrationCardTemplate, {*cells, QString()}, PrintTarget()) ==
           PrintOutcome::Printed;
}

} // namespace kvx
