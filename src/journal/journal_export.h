// The export of a period's journal entries to a file of one layout, with the check totals the
// accountant compares: entries, debits and credits, sales by rate, consumption tax, the
// collected 入湯税 and 宿泊税 per authority, advances, deposits and coupons, payments by method.
// The file is written whole or not at all: a temporary file renamed at the end.
#pragma once

#include "journal/journal_layouts.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <optional>
#include <variant>

namespace kvx {

struct JournalTotals {
    int entries = 0;
    Currency debits;
    Currency credits;
    Currency salesStandard; // without consumption tax, the service charge apart
    Currency salesReduced;
    Currency salesNonTaxable;
    Currency service;
    Currency taxStandard;
    Currency taxReduced;
    Currency advances;
    Currency deposits; // deposits and coupons taken
    Currency bathTax;
    QMap<QString, Currency> lodgingTax; // by authority; "" for one the register did not name
    QMap<int, Currency> payments;       // by payment method
};

// Nullopt when a sum does not fit in money.
std::optional<JournalTotals> JournalTotalsOf(const QList<JournalEntry>& entries);

// The totals as lines "label<TAB>amount", as kvxctl prints them and the window shows them.
QStringList JournalTotalsLines(const JournalTotals& totals);

struct JournalExportRequest {
    QDate from;
    QDate to;
    JournalLayout layout = JournalLayout::Yayoi;
    QString path;
    JournalOptions entries;
    JournalWriteOptions write;
};

// The totals of what was written, or the message why nothing was (no receipt in the period,
// a receipt that cannot be posted or written, an entry that does not balance, a file that
// cannot be written). Nullopt when a query failed (the user was told).
std::optional<std::variant<JournalTotals, QString>>
ExportJournal(const JournalExportRequest& request);

} // namespace kvx
