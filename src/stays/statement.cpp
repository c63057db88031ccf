#include "stays/statement.h"

#include "billing/lodging_tax_rules.h"
#include "billing/stay_bills.h"
#include "messages/message_box.h"
#include "spreadsheet/workbook.h"
#include "stays/receipt_register.h"
#include "zulcom/app_folder.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"
#include "zulcom/text_helpers.h"

#include <QDir>
#include <QFile>

namespace kvx {

namespace {

const char16_t* const kHeadings[4] = {u"＊＊＊　宿泊に係る利用　＊＊＊",
                                      u"＊＊＊　飲食に係る利用　＊＊＊", u"＊＊＊　立替等　＊＊＊",
                                      u"＊＊＊　ｸｰﾎﾟﾝ・予約金等　＊＊＊"};

// A rate as the default number format writes it: 10, 8.5.
QString rateText(Currency rate) {
    return rate.toString() + u'%';
}

// The totals after the advances: the service charge, the sums per rate with their tax, the
// bath tax.
void appendTotals(QList<StatementRow>& rows, const Bill& bill, const BillRules& rules) {
    const auto total = [&rows](const QString& label, Currency amount) {
        rows.append({label, {}, {}, Variant::fromCurrency(amount)});
    };
    if (rules.serviceRate != Currency())
        total(QStringLiteral("＊＊＊　サービス料(") + rateText(rules.serviceRate) +
                  QStringLiteral(")＊＊＊"),
              bill.service);
    const auto nonTaxable = [&] {
        if (bill.nonTaxable != Currency())
            total(QStringLiteral("＊＊＊　ご利用合計(非課税対象)　＊＊＊"), bill.nonTaxable);
    };
    if (rules.taxRate != Currency() && bill.taxableReduced != Currency()) {
        // Per rate, each tax cut on its own; the service charge stands at the standard rate.
        const auto rate = [&](Currency base, Currency percent, Currency tax) {
            total(QStringLiteral("＊＊＊　ご利用合計(") + rateText(percent) +
                      QStringLiteral("対象)　＊＊＊"),
                  base);
            total(QStringLiteral("＊＊＊　消費税(") + rateText(percent) +
                      QStringLiteral(")　＊＊＊"),
                  tax);
        };
        if (bill.standardBase != Currency())
            rate(bill.standardBase, rules.taxRate, bill.taxStandard);
        rate(bill.taxableReduced, rules.reducedRate, bill.taxReduced);
        nonTaxable();
        rows.append(StatementRow());
    } else if (rules.taxRate != Currency()) {
        if (bill.standardBase != Currency())
            total(QStringLiteral("＊＊＊　ご利用合計(課税対象)　＊＊＊"), bill.standardBase);
        nonTaxable();
        if (bill.standardBase != Currency())
            total(QStringLiteral("＊＊＊　消費税(") + rateText(rules.taxRate) +
                      QStringLiteral(")　＊＊＊"),
                  bill.tax);
        else
            rows.append(StatementRow());
    } else {
        if (const Currency used = bill.taxable + bill.nonTaxable; used != Currency())
            total(QStringLiteral("＊＊＊　ご利用合計　＊＊＊"), used);
        rows.append(StatementRow());
    }
    // A receipt without bath tax (another receipt of the stay bears it, or no lodging falls
    // in a band) prints no empty heading for it.
    StatementRow row{QStringLiteral("＊＊＊　入湯税　＊＊＊"), {}, {}, {}};
    for (const BathTaxEntry& entry : bill.bathTaxEntries) {
        row.quantity = Variant::fromCurrency(entry.count);
        row.price = Variant::fromCurrency(entry.amount);
        row.amount = Variant::fromCurrency(entry.total);
        rows.append(row);
        row = {};
    }
    // 宿泊税 per authority, under a heading of its own; an authority owed nothing on this
    // receipt prints no row.
    bool headed = false;
    for (const LodgingTaxCharge& charge : bill.lodging.charges) {
        if (charge.amount == Currency())
            continue;
        if (!headed)
            rows.append({QStringLiteral("＊＊＊　宿泊税　＊＊＊"), {}, {}, {}});
        headed = true;
        total(charge.name, charge.amount);
    }
}

// The issuer block in the cells the template names, and the cells it names for the serial,
// the re-issue note and the payment: read once for a print job. The inn profile's texts, the
// number only when the inn is registered. A damaged template is told now, or the statements
// would go without their issuer; a missing one is told when they are printed.
bool readTemplateCells(StatementSettings& settings) {
    Workbook book;
    if (!QFile::exists(StatementTemplatePath(settings.printer)))
        return true;
    if (!OpenStatementTemplate(book, settings.printer))
        return false;
    settings.serialCell = book.definedNameCell(QStringLiteral("RECEIPT_SERIAL"));
    settings.reissueCell = book.definedNameCell(QStringLiteral("RECEIPT_REISSUE"));
    settings.paymentCell = book.definedNameCell(QStringLiteral("RECEIPT_PAYMENT"));
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_HOTEL"));
    if (!r)
        return false;
    QList<std::pair<const char*, QString>> values;
    if (!r->eof()) {
        const QString postNo = fieldText(*r, u"POSTNO");
        const QString fax = fieldText(*r, u"FAXNO");
        values = {
            {"ISSUER_NAME", fieldText(*r, u"NAME")},
            {"ISSUER_ADDRESS",
             (postNo.isEmpty() ? QString() : QStringLiteral("〒") + postNo + QStringLiteral("　")) +
                 fieldText(*r, u"ADRS1") + fieldText(*r, u"ADRS2")},
            {"ISSUER_TEL", QStringLiteral("TEL ") + fieldText(*r, u"TELNO") +
                               (fax.isEmpty() ? QString() : QStringLiteral("　FAX ") + fax)}};
    }
    closeRecords(r);
    if (!settings.registrationNumber.isEmpty())
        values.append({"ISSUER_NUMBER", QStringLiteral("登録番号 ") + settings.registrationNumber});
    for (const auto& [name, text] : values) {
        const QString cell = book.definedNameCell(QLatin1String(name));
        if (!cell.isEmpty() && !text.trimmed().isEmpty())
            settings.issuer.append({cell, Variant::fromString(text)});
    }
    return true;
}

} // namespace

QString StatementTemplatePath(int printer) {
    QString folder = SystemSettings.REPORT_PATH.trimmed();
    if (folder.isEmpty())
        folder = appFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + StatementTemplateName(printer);
}

bool OpenStatementTemplate(Workbook& book, int printer) {
    const QString path = StatementTemplatePath(printer);
    if (QFile::exists(path) && book.open(path) && book.activeSheet())
        return true;
    showMessage(QStringLiteral("領収書のひな形を開けません。\n") + QDir::toNativeSeparators(path) +
                    (book.errorString().isEmpty() ? QString() : u'\n' + book.errorString()),
                MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

std::optional<StatementSettings> ReadStatementSettings() {
    std::optional<BillMasters> masters = ReadBillMasters();
    if (!masters)
        return std::nullopt;
    StatementSettings settings;
    settings.addresseeName = masters->layout.addresseeName;
    settings.printer = masters->layout.printer;
    settings.registrationNumber = masters->layout.registrationNumber;
    settings.masters = std::move(*masters);
    if (!readTemplateCells(settings))
        return std::nullopt;
    return settings;
}

std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt) {
    const std::optional<StatementSettings> settings = ReadStatementSettings();
    if (!settings)
        return std::nullopt;
    return ComputeStatement(stay, receipt, *settings);
}

QList<StatementRow> StatementRows(const QList<BillLine>& lines, const Bill& bill,
                                  const BillRules& rules) {
    QList<StatementRow> rows;
    for (int k = 0; k < 4; ++k) {
        bool first = true;
        for (const BillLine& line : lines) {
            if (int(line.itemClass) != k + 1)
                continue;
            if (first)
                rows.append({QString::fromUtf16(kHeadings[k]), {}, {}, {}});
            first = false;
            // Only taxable use is charged at a rate; the mark shows which one.
            const bool marked = line.atReducedRate() && rules.taxRate != Currency();
            rows.append({line.name + (marked ? QStringLiteral("※") : QString()),
                         Variant::fromCurrency(line.quantity), Variant::fromCurrency(line.price),
                         Variant::fromCurrency(line.amount)});
        }
        if (!first)
            rows.append(StatementRow());
        if (k == 2)
            appendTotals(rows, bill, rules);
    }
    if (rules.taxRate != Currency() && bill.taxableReduced != Currency())
        rows.append({QStringLiteral("※は軽減税率対象"), {}, {}, {}});
    return rows;
}

std::optional<Statement> MakeStatement(const StayLines& stay, int receipt,
                                       const StatementSettings& settings) {
    const ReceiptKey open{0, receipt};
    const std::optional<Bill> bill = stay.bill(open, settings.masters.rules);
    if (!bill)
        return TellAmountTooLarge();
    Statement s;
    s.stay = stay.key;
    s.receipt = receipt;
    s.printer = settings.printer;
    s.adults = stay.adults;
    s.children = stay.children;
    s.addressee = stay.guestSurname;
    if (settings.addresseeName == 1 && !stay.guestGivenName.isEmpty())
        s.addressee += QStringLiteral("　") + stay.guestGivenName;
    if (receipt >= 1 && receipt <= int(stay.addressees.size()) &&
        !stay.addressees[receipt - 1].trimmed().isEmpty())
        s.addressee = stay.addressees[receipt - 1];
    s.bill = *bill;
    s.lines = stay.groups.value(open);
    s.openRows = stay.rows.value(open);
    s.rows = StatementRows(s.lines, s.bill, settings.masters.rules);
    s.issuer = settings.issuer;
    s.serialCell = settings.serialCell;
    s.reissueCell = settings.reissueCell;
    s.paymentCell = settings.paymentCell;
    return s;
}

std::optional<QList<StayLines>> ReadStatementStays(const StatementSettings& settings,
                                                   const QString& where, const QString& lineWhere) {
    return ReadStayLines(settings.masters, where, lineWhere,
                         QStringLiteral("T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE"));
}

std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt,
                                          const StatementSettings& settings) {
    const std::optional<QList<StayLines>> read = ReadStatementStays(
        settings, StayCondition(stay, QStringLiteral("T_KVX_RIYOU")), StayCondition(stay));
    if (!read)
        return std::nullopt;
    if (read->isEmpty()) {
        showMessage(QStringLiteral("対象の利用データが見つかりません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    return MakeStatement(read->first(), receipt, settings);
}

QList<SheetCells> StatementSheets(const Statement& s, bool innCopy) {
    constexpr int rowsPerSheet = kStatementLastRow - kStatementFirstRow + 1;
    // A statement without rows still has its one sheet.
    const qsizetype count = std::max<qsizetype>(1, s.rows.size());
    QList<SheetCells> sheets;
    for (qsizetype first = 0; first < count; first += rowsPerSheet) {
        SheetCells cells;
        if (innCopy)
            cells.append({QStringLiteral("N2"),
                          Variant::fromString(QStringLiteral("請求明細書兼領収書（控）"))});
        cells.append(
            {QStringLiteral("E11"), Variant::fromDate(QDateTime(s.stay.checkIn, QTime(0, 0)))});
        cells.append(
            {QStringLiteral("Q11"), Variant::fromDate(QDateTime(s.stay.checkOut, QTime(0, 0)))});
        cells.append({QStringLiteral("D12"), Variant::fromLong(qint32(s.adults))});
        cells.append({QStringLiteral("J12"), Variant::fromLong(qint32(s.children))});
        cells.append({QStringLiteral("A4"), Variant::fromString(s.addressee)});
        cells.append(s.issuer);
        if (s.serial != 0 && !s.serialCell.isEmpty())
            cells.append({s.serialCell, Variant::fromString(ReceiptSerialText(s.serial))});
        if (s.replaces != 0 && !s.reissueCell.isEmpty())
            cells.append({s.reissueCell, Variant::fromString(QStringLiteral("再発行（") +
                                                             ReceiptSerialText(s.replaces) +
                                                             QStringLiteral("に代わるもの）"))});
        for (qsizetype i = first; i < std::min<qsizetype>(s.rows.size(), first + rowsPerSheet);
             ++i) {
            const StatementRow& row = s.rows.at(i);
            const int sheetRow = kStatementFirstRow + int(i - first);
            if (!row.text.isEmpty())
                cells.append({CellAddress(1, sheetRow), Variant::fromString(row.text)});
            if (!row.quantity.isEmpty())
                cells.append({CellAddress(16, sheetRow), row.quantity});
            if (!row.price.isEmpty())
                cells.append({CellAddress(18, sheetRow), row.price});
            if (!row.amount.isEmpty())
                cells.append({CellAddress(22, sheetRow), row.amount});
        }
        cells.append({QStringLiteral("J9"), Variant::fromCurrency(s.bill.grandTotal)});
        if (!s.payment.isEmpty() && !s.paymentCell.isEmpty())
            cells.append({s.paymentCell, Variant::fromString(PaymentText(s.payment))});
        cells.append(
            {QStringLiteral("C40"), Variant::fromDate(QDateTime(s.receivedOn, QTime(0, 0)))});
        sheets.append(cells);
    }
    return sheets;
}

QString StatementTemplateName(int printer) {
    return printer == 0 ? QStringLiteral("領収書ひな形B5.xlsx")
                        : QStringLiteral("領収書ひな形A5.xlsx");
}

} // namespace kvx
