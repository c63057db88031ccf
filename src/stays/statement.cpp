#include "stays/statement.h"

#include "billing/lodging_tax_rules.h"
#include "billing/stay_bills.h"
#include "messages/message_box.h"
#include "spreadsheet/workbook.h"
#include "stays/receipt_register.h"
#include "zulcom/app_folder.h"
#include "zulcom/invoice_settings.h"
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

qint64 intField(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).toInt64();
}

// A rate as the default number format writes it: 10, 8.5.
QString rateText(Currency rate) {
    return rate.toString() + u'%';
}

// The open lines of the receipt number, class by class in line order; `rows` counts every
// open row of the number, a line of no known class too.
std::optional<QList<BillLine>> readLines(const StayKey& stay, int receipt,
                                         const BillMasters& masters, int& rows) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEISAI WHERE") + StayCondition(stay) +
                    QStringLiteral(" AND RYOSYUDT IS NULL ") + QStringLiteral(" AND RYOSYUNO = ") +
                    QString::number(receipt) + QStringLiteral(" ORDER BY KBN, LNO "));
    if (!r)
        return std::nullopt;
    QList<BillLine> lines;
    rows = 0;
    for (; !r->eof(); r->moveNext()) {
        ++rows;
        const std::optional<ItemClass> itemClass = ItemClassOf(fieldText(*r, u"KBN"));
        if (!itemClass)
            continue;
        const std::optional<Currency> price = NullToDefault(r->field(u"TANKA")).checkedCurrency();
        const std::optional<Currency> quantity =
            NullToDefault(r->field(u"SURYO")).checkedCurrency();
        std::optional<BillLine> line =
            price && quantity
                ? masters.line(*itemClass, fieldText(*r, u"KAMOKU"), *price, *quantity)
                : std::nullopt;
        if (!line) {
            closeRecords(r);
            return TellAmountTooLarge();
        }
        line->lineNo = intField(*r, u"LNO");
        lines.append(*line);
    }
    closeRecords(r);
    return lines;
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
        row.quantity = Variant::fromDouble(entry.count.toDouble());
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

// The issuer block in the cells the template names; the inn profile's texts, the number only
// when the inn is registered. A damaged template is told now, or the statement would go
// without its issuer; a missing one is told when the statement is printed.
std::optional<SheetCells> issuerCells(const StatementSettings& settings, Statement& s) {
    Workbook book;
    if (!QFile::exists(StatementTemplatePath(settings.printer)))
        return SheetCells();
    if (!OpenStatementTemplate(book, settings.printer))
        return std::nullopt;
    s.serialCell = book.definedNameCell(QStringLiteral("RECEIPT_SERIAL"));
    s.reissueCell = book.definedNameCell(QStringLiteral("RECEIPT_REISSUE"));
    s.paymentCell = book.definedNameCell(QStringLiteral("RECEIPT_PAYMENT"));
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_HOTEL"));
    if (!r)
        return std::nullopt;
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
    SheetCells cells;
    for (const auto& [name, text] : values) {
        const QString cell = book.definedNameCell(QLatin1String(name));
        if (!cell.isEmpty() && !text.trimmed().isEmpty())
            cells.append({cell, Variant::fromString(text)});
    }
    return cells;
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
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!r)
        return std::nullopt;
    StatementSettings settings;
    settings.masters = std::move(*masters);
    if (!r->eof()) {
        settings.addresseeName = int(intField(*r, u"RYOSYUNAME"));
        settings.printer = int(intField(*r, u"PRINTER"));
    }
    closeRecords(r);
    const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings();
    if (!invoice)
        return std::nullopt;
    settings.registrationNumber = invoice->registrationNumber;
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

std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt,
                                          const StatementSettings& settings) {
    Statement s;
    s.stay = stay;
    s.receipt = receipt;
    s.printer = settings.printer;

    std::unique_ptr<RecordSet> guest =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_USER ") + QStringLiteral(" WHERE ID = ") +
                    ToSqlLiteral(stay.guestId));
    if (!guest)
        return std::nullopt;
    if (!guest->eof()) {
        s.addressee = fieldText(*guest, u"NAME1");
        const QString given = fieldText(*guest, u"NAME2");
        if (settings.addresseeName == 1 && !given.isEmpty())
            s.addressee += QStringLiteral("　") + given;
    }
    closeRecords(guest);

    std::unique_ptr<RecordSet> header =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_RIYOU WHERE") + StayCondition(stay));
    if (!header)
        return std::nullopt;
    if (header->eof()) {
        closeRecords(header);
        showMessage(QStringLiteral("対象の利用データが見つかりません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    BillInput input;
    input.adults = s.adults = intField(*header, u"NINZU1");
    input.children = s.children = intField(*header, u"NINZU2");
    input.usageClass = intField(*header, u"SOKYAKU");
    input.nights = NightsOf(stay);
    input.checkIn = stay.checkIn;
    if (receipt >= 1 && receipt <= 5) {
        const QString named = fieldText(*header, QStringLiteral("RYOSYUNM%1").arg(receipt));
        if (!named.trimmed().isEmpty())
            s.addressee = named;
    }
    closeRecords(header);

    if (settings.masters.rules.lodgingTax.inForce()) {
        const std::optional<bool> exempt =
            IsLodgingTaxExempt(stay.guestId, stay.checkIn, stay.checkOut);
        if (!exempt)
            return std::nullopt;
        input.lodgingTaxExempt = *exempt;
    }
    std::optional<QList<BillLine>> lines = readLines(stay, receipt, settings.masters, s.openRows);
    if (!lines)
        return std::nullopt;
    input.lines = std::move(*lines);
    const std::optional<QList<ReceiptGroup>> groups = ReadReceiptGroups(StayCondition(stay), true);
    if (!groups)
        return std::nullopt;
    const std::optional<ReceiptGroup> bearer = ReceiptBearingPersonBathTax(*groups);
    input.bearsPersonBathTax = bearer && bearer->issuedDay == 0 && bearer->receipt == receipt;
    const std::optional<Bill> bill = ComputeBill(input, settings.masters.rules);
    if (!bill)
        return TellAmountTooLarge();
    s.bill = *bill;
    s.lineCount = int(input.lines.size());
    s.lines = input.lines;
    s.rows = StatementRows(input.lines, s.bill, settings.masters.rules);
    const std::optional<SheetCells> issuer = issuerCells(settings, s);
    if (!issuer)
        return std::nullopt;
    s.issuer = *issuer;
    return s;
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
