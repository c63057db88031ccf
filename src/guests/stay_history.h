// The past stays of a guest as the guest window lists them, newest check-in first, each
// with its charges before tax, the consumption tax and the total its receipts say (issued or
// still to print), from the one bill computation.
#pragma once

#include "values/currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kvx {

struct StayHistoryRow {
    QDateTime checkIn;
    QDateTime checkOut;
    qint64 adults = 0;
    qint64 children = 0;
    Currency amount; // T + N + A of its bills
    Currency tax;
    Currency total;      // the sum of its receipts' totals
    Currency lodgingTax; // the 宿泊税 in that total
};

// False when a query failed or a stay's figures do not fit in money (the user was told);
// rows is then empty.
bool ReadStayHistory(const QString& guestId, QList<StayHistoryRow>& rows);

} // namespace kvx
