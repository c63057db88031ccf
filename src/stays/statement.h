// The itemised statement of one receipt number of one stay: its bill (billing/bill.h) with the
// lines by class under their headings, the totals block, and the cells of its sheets.
// Computed without a widget: the stay window, the bulk printing and kvxctl share it.
#pragma once

#include "billing/bill.h"
#include "billing/bill_masters.h"
#include "billing/receipt_payments.h"
#include "billing/stay_bills.h"
#include "keys/stay_key.h"
#include "spreadsheet/sheet_cells.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

class Workbook;

// What a statement reads besides the stay: the bill's masters and how the sheet is laid out.
struct StatementSettings {
    BillMasters masters;
    int addresseeName = 0;      // RYOSYUNAME: 0 surname, 1 surname and given name
    int printer = 0;            // PRINTER: 0 two portrait sheets, 1 one landscape sheet
    QString registrationNumber; // "T" and 13 digits; empty when not registered
    // What the template names: the issuer block filled from the inn profile, and the cells
    // of the serial, the re-issue note and the payment (empty where it names none).
    SheetCells issuer;
    QString serialCell;
    QString reissueCell;
    QString paymentCell;
};
// nullopt when they could not be read (the session told the user).
std::optional<StatementSettings> ReadStatementSettings();

// One row of the detail area: text in column A, quantity or count in P, unit price in R,
// amount in V; an empty value writes no cell (a blank row writes none).
struct StatementRow {
    QString text;
    Variant quantity;
    Variant price;
    Variant amount;
};

struct Statement {
    StayKey stay;
    int receipt = 0;
    QString addressee;
    qint64 adults = 0;
    qint64 children = 0;
    int printer = 0;
    int openRows = 0;      // open rows of the number when computed: what issuing it marks
    QList<BillLine> lines; // as the bill took them, kept with the register when issued
    QList<StatementRow> rows;
    Bill bill;
    // The issuer block (name, address, telephone, registration number) in the cells the
    // template names for it; none when the template names none.
    SheetCells issuer;
    // Given when the receipt is issued: its serial number and the voided receipt it is issued
    // again for (0 for none), printed in the cells the template names for them, if any.
    qint64 serial = 0;
    qint64 replaces = 0;
    // The day the receipt is received (領収日): the day; today until it is issued.
    QDate receivedOn = QDate::currentDate();
    // How it was paid, printed where the template names a cell for it; empty until issued.
    PaymentChoice payment;
    QString paymentCell;
    QString serialCell;
    QString reissueCell;

    // What printing adds to the stay's receipted amount: T + N + A.
    Currency charges() const { return bill.charges(); }
};

// The rows of the detail area for the lines and their bill, from the first heading to the
// reduced-rate note.
QList<StatementRow> StatementRows(const QList<BillLine>& lines, const Bill& bill,
                                  const BillRules& rules);

// The statement of open receipt number `receipt` of a stay as read: a plain function of the
// stay's lines and the settings of the print job. Nullopt when a figure does not fit in money
// (the user was told).
std::optional<Statement> MakeStatement(const StayLines& stay, int receipt,
                                       const StatementSettings& settings);

// The stays matching `where` with their lines (ReadStayLines), in guest and check-in order,
// as statements read them.
std::optional<QList<StayLines>> ReadStatementStays(const StatementSettings& settings,
                                                   const QString& where, const QString& lineWhere);

// The statement of receipt number `receipt` of the stay from its open lines; nullopt when a
// query failed, the stay is not there or a figure does not fit in money (the user was told).
std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt);
std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt,
                                          const StatementSettings& settings);

inline constexpr int kStatementFirstRow = 14;
inline constexpr int kStatementLastRow = 38;

// The cells of the statement's sheets in the order they are written: the header cells, the
// detail rows from A14, the grand total and the date. Rows beyond the detail area continue on
// a further sheet of the same layout, never over the totals below it. `innCopy` writes the
// title of the inn's copy (N2) first.
QList<SheetCells> StatementSheets(const Statement& statement, bool innCopy);

// The template of the layout: "領収書ひな形B5.xlsx" (0) or "領収書ひな形A5.xlsx", in the
// report folder (the application folder when none is set).
QString StatementTemplateName(int printer);
QString StatementTemplatePath(int printer);
// Opens the template of the layout with its form sheet; false when it is missing or cannot
// be read (the user was told).
bool OpenStatementTemplate(Workbook& book, int printer);

} // namespace kvx
