// The past stays of a guest as the guest window lists them, newest check-in first, each
// with the amount of its taxable lines (classes 1 and 2), the consumption tax on it at the
// rate of T_KVX_ENV (the lines of reduced-rate items at the reduced rate, each rate's tax cut
// on its own), and the two together.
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
    Currency amount; // before tax
    Currency tax;
    Currency total() const { return amount + tax; } // found to fit when read
};

// False when a query failed or a stay's figures do not fit in money (the user was told);
// rows then holds the stays read before it.
bool ReadStayHistory(const QString& guestId, QList<StayHistoryRow>& rows);

} // namespace kvx
