// The charge lines a booking becomes: its plan's lodging items for the persons and nights
// (the booking's amount, where it gives one, in place of the items' prices), and what was
// paid online as a deposit line, so the receipt shows what is left to pay.
#pragma once

#include "bookings/booking_layout.h"
#include "bookings/booking_rows.h"
#include "bookings/booking_store.h"
#include "stays/charge_lines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace kvx {

struct BookingLines {
    QList<ImportedLine> lines;
    QString problem; // "" when the lines could be made
};

class BookingLineMaker {
public:
    explicit BookingLineMaker(const BookingLayout& layout) : m_layout(layout) {}
    // nullopt inside only when the item master could not be read (told).
    std::optional<BookingLines> linesOf(const Booking& booking);

private:
    std::optional<std::optional<Currency>> itemPrice(int grid, const QString& id);

    const BookingLayout& m_layout;
    QHash<QString, std::optional<Currency>> m_prices;
};

// The lines of the stay's grids with the import's lines of the last import taken out and
// the new ones added, numbered from row 1; false when a line of the last import is not there
// as it was written (changed or removed in the stay window since).
bool ReplaceImportedLines(std::array<QList<ChargeLine>, kLineGrids>& grids,
                          const QList<ImportedLine>& previous, const QList<ImportedLine>& lines);

// The facts of a booking compared from one import to the next.
BookingFacts FactsOf(const Booking& booking);
// "チェックイン 2026/12/20→2026/12/21、大人 2→3".
QString FactChanges(const BookingFacts& before, const BookingFacts& after);

} // namespace kvx
