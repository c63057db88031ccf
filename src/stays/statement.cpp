#include "stays/statement.h"

#include "messages/message_box.h"
#include "spreadsheet/workbook.h"
#include "zulcom/app_folder.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/missing_item.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"
#include "zulcom/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace kvx {

namespace {

const char16_t* const kHeadings[4] = {u"＊＊＊　宿泊に係る利用　＊＊＊",
                                      u"＊＊＊　飲食に係る利用　＊＊＊", u"＊＊＊　立替等　＊＊＊",
                                      u"＊＊＊　ｸｰﾎﾟﾝ・予約金等　＊＊＊"};

struct Item {
    QString name;
    bool nonTaxable = false;
    bool child = false;
    bool reduced = false; // charged at the reduced rate
};

struct Line {
    QString itemId;
    Currency price;
    Currency quantity;
    Currency amount;
};

qint64 intField(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).toInt64();
}

// A rate as the default number format writes it: 10, 8.5.
QString rateText(double rate) {
    return QString::number(rate, 'g', 15);
}

std::nullopt_t tooLarge() {
    showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
    return std::nullopt;
}

std::optional<QHash<QString, Item>> readItems(const QString& kbn) {
    const std::optional<QSet<QString>> reduced = ReadReducedRateItems(kbn);
    if (!reduced)
        return std::nullopt;
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, NAME, NAMEP, KAZEI, CHILD FROM T_KVX_KOMOKU WHERE KBN = ") +
        ToSqlLiteral(kbn));
    if (!r)
        return std::nullopt;
    QHash<QString, Item> items;
    for (; !r->eof(); r->moveNext()) {
        const QString printed = fieldText(*r, u"NAMEP");
        const QString id = fieldText(*r, u"ID");
        items.insert(id, {printed.isEmpty() ? fieldText(*r, u"NAME") : printed,
                          intField(*r, u"KAZEI") == 1, intField(*r, u"CHILD") != 0,
                          reduced->contains(id)});
    }
    closeRecords(r);
    return items;
}

std::optional<QList<Line>> readLines(const StayKey& stay, int receipt, const QString& kbn) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEISAI WHERE") + StayCondition(stay) +
                    QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn) +
                    QStringLiteral(" AND RYOSYUDT IS NULL ") + QStringLiteral(" AND RYOSYUNO = ") +
                    QString::number(receipt) + QStringLiteral(" ORDER BY LNO "));
    if (!r)
        return std::nullopt;
    QList<Line> lines;
    for (; !r->eof(); r->moveNext()) {
        Line line;
        line.itemId = fieldText(*r, u"KAMOKU");
        const std::optional<Currency> price = NullToDefault(r->field(u"TANKA")).checkedCurrency();
        const std::optional<Currency> quantity =
            NullToDefault(r->field(u"SURYO")).checkedCurrency();
        const std::optional<Currency> amount =
            price && quantity ? price->times(*quantity) : std::nullopt;
        if (!amount) {
            closeRecords(r);
            return tooLarge();
        }
        line.price = *price;
        line.quantity = *quantity;
        line.amount = *amount;
        lines.append(line);
    }
    closeRecords(r);
    return lines;
}

struct Band {
    Currency lower;
    Currency upper;
    Currency amount;
};

std::optional<QList<Band>> readBands() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("select * from t_kvx_sokyaku where id=0 order by subid"));
    if (!r)
        return std::nullopt;
    QList<Band> bands;
    for (; !r->eof(); r->moveNext()) {
        bands.append({NullToDefault(r->field(u"LOWER")).toCurrency(),
                      NullToDefault(r->field(u"UPPER")).toCurrency(),
                      NullToDefault(r->field(u"NYUTOZEI")).toCurrency()});
    }
    closeRecords(r);
    return bands;
}

// Band method: each lodging line counts its quantity in the first band holding its price;
// a children's item is left out when only adults bear the tax.
std::optional<QList<BathTaxEntry>> bandBathTax(const QList<Line>& lodging,
                                               const QHash<QString, Item>& items,
                                               const StatementSettings& settings) {
    const std::optional<QList<Band>> bands = readBands();
    if (!bands)
        return std::nullopt;
    QList<BathTaxEntry> entries(bands->size());
    for (const Line& line : lodging) {
        if (settings.bathTaxPersons == 0 && items.value(line.itemId).child)
            continue;
        for (qsizetype j = 0; j < bands->size(); ++j) {
            const Band& band = bands->at(j);
            if (band.lower <= line.price && line.price <= band.upper) {
                entries[j].count += line.quantity.toDouble();
                entries[j].amount = band.amount;
                break;
            }
        }
    }
    return entries;
}

// Per person: adults (and children when they bear it), once per night or once per stay.
std::optional<QList<BathTaxEntry>> personBathTax(qint64 usageClass, const Statement& s,
                                                 const StatementSettings& settings) {
    const std::optional<Variant> amount =
        QueryFirstValue(QStringLiteral("select * from t_kvx_sokyaku where id = ") +
                            QString::number(usageClass) + QStringLiteral(" order by subid"),
                        u"NYUTOZEI");
    if (!amount)
        return std::nullopt;
    double persons = double(s.adults + (settings.bathTaxPersons == 1 ? s.children : 0));
    if (settings.bathTaxPer == 0)
        persons *= std::max<qint64>(1, NightsOf(s.stay)); // a day use counts once
    return QList<BathTaxEntry>{{persons, NullToDefault(*amount).toCurrency()}};
}

// The issuer block in the cells the template names; the inn profile's texts, the number only
// when the inn is registered. A damaged template is told now, or the statement would go
// without its issuer; a missing one is told when the statement is printed.
std::optional<SheetCells> issuerCells(const StatementSettings& settings) {
    Workbook book;
    if (!QFile::exists(StatementTemplatePath(settings.printer)))
        return SheetCells();
    if (!OpenStatementTemplate(book, settings.printer))
        return std::nullopt;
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
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!r)
        return std::nullopt;
    StatementSettings settings;
    if (!r->eof()) {
        // A rate beyond money would otherwise read as no tax at all.
        const std::optional<Currency> rate = NullToDefault(r->field(u"SYOHIZEI")).checkedCurrency();
        if (!rate) {
            closeRecords(r);
            return tooLarge();
        }
        settings.taxRate = *rate;
        settings.serviceRate = NullToDefault(r->field(u"SVCRATE")).toDouble();
        settings.bathTaxPersons = int(intField(*r, u"NYUTOZEIKB"));
        settings.bathTaxPer = int(intField(*r, u"NYUTOZEITAISYO"));
        settings.addresseeName = int(intField(*r, u"RYOSYUNAME"));
        settings.printer = int(intField(*r, u"PRINTER"));
    }
    closeRecords(r);
    const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings();
    if (!invoice)
        return std::nullopt;
    settings.reducedRate = invoice->reducedRate;
    settings.registrationNumber = invoice->registrationNumber;
    return settings;
}

std::optional<Statement> ComputeStatement(const StayKey& stay, int receipt) {
    const std::optional<StatementSettings> settings = ReadStatementSettings();
    if (!settings)
        return std::nullopt;
    return ComputeStatement(stay, receipt, *settings);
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
    s.adults = intField(*header, u"NINZU1");
    s.children = intField(*header, u"NINZU2");
    const qint64 usageClass = intField(*header, u"SOKYAKU");
    if (receipt >= 1 && receipt <= 5) {
        const QString named = fieldText(*header, QStringLiteral("RYOSYUNM%1").arg(receipt));
        if (!named.trimmed().isEmpty())
            s.addressee = named;
    }
    closeRecords(header);

    QList<Line> lodging;
    QHash<QString, Item> lodgingItems;
    for (int k = 0; k < 4; ++k) {
        const QString kbn = QString::number(k + 1);
        const std::optional<QHash<QString, Item>> items = readItems(kbn);
        const std::optional<QList<Line>> lines = readLines(stay, receipt, kbn);
        if (!items || !lines)
            return std::nullopt;
        if (k == 0) {
            lodging = *lines;
            lodgingItems = *items;
        }
        if (!lines->isEmpty()) {
            s.rows.append({QString::fromUtf16(kHeadings[k]), {}, {}, {}});
            for (const Line& line : *lines) {
                // An item gone from the master still prints, under its number.
                const Item item =
                    items->value(line.itemId, {MissingItemName(line.itemId), false, false, false});
                // Only taxable use is charged at a rate; the mark shows which one.
                const bool reduced = item.reduced && !item.nonTaxable && k < 2;
                s.rows.append({item.name + (reduced ? QStringLiteral("※") : QString()),
                               Variant::fromCurrency(line.quantity),
                               Variant::fromCurrency(line.price),
                               Variant::fromCurrency(line.amount)});
                if (reduced && !s.taxableReduced.add(line.amount))
                    return tooLarge();
                ++s.lineCount;
                bool fits = true;
                switch (k) {
                case 0:
                case 1:
                    fits = (item.nonTaxable ? s.nonTaxable : s.taxable).add(line.amount);
                    break;
                case 2:
                    fits = s.advances.add(line.amount);
                    break;
                default:
                    fits = (item.nonTaxable ? s.couponsNonTaxable : s.couponsTaxable)
                               .subtract(line.amount);
                }
                if (!fits)
                    return tooLarge();
            }
            s.rows.append(StatementRow());
        }
        if (k != 2)
            continue;

        // The totals after the advances.
        const auto total = [&s](const QString& label, Currency amount) {
            s.rows.append({label, {}, {}, Variant::fromCurrency(amount)});
        };
        const std::optional<Currency> used = s.taxable.plus(s.nonTaxable);
        if (!used)
            return tooLarge();
        if (s.taxableReduced != Currency()) {
            // Per rate, each tax cut on its own.
            const std::optional<Currency> standard = s.taxable.minus(s.taxableReduced);
            const auto rate = [&](Currency base, Currency percent) {
                const QString label = rateText(percent.toDouble()) + u'%';
                const std::optional<Currency> tax = TaxAtRate(base, percent.toDouble());
                total(QStringLiteral("＊＊＊　ご利用合計(") + label +
                          QStringLiteral("対象)　＊＊＊"),
                      base);
                if (tax)
                    total(QStringLiteral("＊＊＊　消費税(") + label + QStringLiteral(")　＊＊＊"),
                          *tax);
                return tax;
            };
            const std::optional<Currency> standardTax = !standard ? std::nullopt
                                                        : *standard != Currency()
                                                            ? rate(*standard, settings.taxRate)
                                                            : Currency();
            const std::optional<Currency> reducedTax =
                standardTax ? rate(s.taxableReduced, settings.reducedRate) : std::nullopt;
            const std::optional<Currency> tax =
                reducedTax ? standardTax->plus(*reducedTax) : std::nullopt;
            if (!tax)
                return tooLarge();
            s.taxReduced = *reducedTax;
            s.tax = *tax;
            if (s.nonTaxable != Currency())
                total(QStringLiteral("＊＊＊　ご利用合計(非課税対象)　＊＊＊"), s.nonTaxable);
        } else if (settings.taxRate != Currency()) {
            if (s.taxable != Currency())
                total(QStringLiteral("＊＊＊　ご利用合計(課税対象)　＊＊＊"), s.taxable);
            if (s.nonTaxable != Currency())
                total(QStringLiteral("＊＊＊　ご利用合計(非課税対象)　＊＊＊"), s.nonTaxable);
        } else if (*used != Currency()) {
            total(QStringLiteral("＊＊＊　ご利用合計　＊＊＊"), *used);
        }
        if (s.taxableReduced != Currency()) {
            s.rows.append(StatementRow());
        } else if (settings.taxRate != Currency() && s.taxable != Currency()) {
            const std::optional<Currency> tax = TaxAtRate(s.taxable, settings.taxRate.toDouble());
            if (!tax)
                return tooLarge();
            s.tax = *tax;
            total(QStringLiteral("＊＊＊　消費税(") + rateText(settings.taxRate.toDouble()) +
                      QStringLiteral("%)　＊＊＊"),
                  s.tax);
        } else {
            s.rows.append(StatementRow());
        }
        if (settings.serviceRate != 0) {
            const std::optional<Currency> service = TaxAtRate(*used, settings.serviceRate);
            if (!service)
                return tooLarge();
            s.service = *service;
            total(QStringLiteral("＊＊＊　サービス料(") + rateText(settings.serviceRate) +
                      QStringLiteral("%)＊＊＊"),
                  s.service);
        }
        std::optional<QList<BathTaxEntry>> entries;
        if (usageClass == 0)
            entries = bandBathTax(lodging, lodgingItems, settings);
        else if (usageClass >= 1 && usageClass <= 3)
            entries = personBathTax(usageClass, s, settings);
        else
            entries = QList<BathTaxEntry>();
        if (!entries)
            return std::nullopt;
        if (usageClass >= 0 && usageClass <= 3) {
            StatementRow row{
                QStringLiteral("＊＊＊　入湯税　") + QStringLiteral("＊＊＊"), {}, {}, {}};
            bool first = true;
            for (const BathTaxEntry& entry : *entries) {
                if (entry.count <= 0 || entry.amount <= Currency())
                    continue;
                const std::optional<Currency> count = Currency::fromDouble(entry.count);
                const std::optional<Currency> amount =
                    count ? entry.amount.times(*count) : std::nullopt;
                if (!amount || !s.bathTax.add(*amount))
                    return tooLarge();
                s.bathTaxEntries.append(entry);
                if (!first)
                    row = {};
                row.quantity = Variant::fromDouble(entry.count);
                row.price = Variant::fromCurrency(entry.amount);
                row.amount = Variant::fromCurrency(*amount);
                s.rows.append(row);
                first = false;
            }
            if (first)
                s.rows.append(row);
        }
    }
    if (s.taxableReduced != Currency())
        s.rows.append({QStringLiteral("※は軽減税率対象"), {}, {}, {}});
    const std::optional<SheetCells> issuer = issuerCells(settings);
    if (!issuer)
        return std::nullopt;
    s.issuer = *issuer;
    // What printing adds to the stay's receipted amount must fit as well as the total.
    const std::optional<Currency> grandTotal =
        Currency::sum({s.taxable, s.nonTaxable, s.advances, s.tax, s.bathTax, s.service,
                       s.couponsTaxable, s.couponsNonTaxable});
    if (!grandTotal || !Currency::sum({s.taxable, s.nonTaxable, s.advances}))
        return tooLarge();
    s.grandTotal = *grandTotal;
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
        cells.append({QStringLiteral("J9"), Variant::fromCurrency(s.grandTotal)});
        cells.append(
            {QStringLiteral("C40"), Variant::fromDate(QDateTime(s.stay.checkOut, QTime(0, 0)))});
        sheets.append(cells);
    }
    return sheets;
}

QString StatementTemplateName(int printer) {
    return printer == 0 ? QStringLiteral("領収書ひな形B5.xlsx")
                        : QStringLiteral("領収書ひな形A5.xlsx");
}

} // namespace kvx
