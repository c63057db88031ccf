/*
 * Turns a stored stay into plain data and then into sections of tab-separated text. LoadStayModel
 * gathers the header, the issued receipt groups and each grid's open lines. StayBillFacts and
 * LodgingQuantity derive billing counts from the header as typed. ReceiptFigures holds one row of
 * totals and adds rows with overflow checks; the caption, cell and row helpers build the receipt
 * table that StayModelText writes.
 */
#include "stays/stay_model.h"

#include "billing/lodging_tax_rules.h"
#include "billing/stay_bills.h"
#include "values/line_text.h"
#include "zulcom/missing_item.h"

namespace kvx {

namespace {

// Receipt row captions, indexed by receipt number from 0.
const char16_t* const kReceiptCaptions[kReceiptNumbers] = {u"領収書１", u"領収書２", u"領収書３",
                                                           u"領収書４", u"領収書５"};

// Reads a person count as typed. Blanks, non-numbers and values of zero or less count as 0, so " 2
// " gives 2 and "-1" gives 0.
qint64 countOf(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

QString joined(const QStringList& cells) {
    return tabSeparatedLine(cells);
}

} // namespace

std::optional<StayModel> LoadStayModel(const StayKey& key) {
    std::optional<StayHeader> header = LoadStayHeader(key);
    if (!header)
        return std::nullopt;
    std::optional<QList<ReceiptGroup>> issued = ReadReceiptGroups(StayCondition(key), false);
    if (!issued)
        return std::nullopt;
    StayModel model{std::move(*header), {}, std::move(*issued)};
    // Any grid that cannot be read makes the whole load fail, so callers never get a model with
    // grids missing.
    for (int k = 0; k < kLineGrids; ++k) {
        std::optional<QList<ChargeLine>> lines = LoadOpenLines(key, k);
        if (!lines)
            return std::nullopt;
        model.lines[k] = std::move(*lines);
    }
    return model;
}

BillInput StayBillFacts(const StayHeader& header) {
    BillInput facts;
    facts.adults = countOf(header.adults);
    facts.children = countOf(header.children);
    const QDate checkIn = ParseEntryDate(header.checkIn);
    const QDate checkOut = ParseEntryDate(header.checkOut);
    // Nights are the days between the two dates: a check-out three days after check-in gives 3. A
    // date that does not parse makes it 0.
    facts.nights = checkIn.isValid() && checkOut.isValid() ? checkIn.daysTo(checkOut) : 0;
    facts.checkIn = checkIn;
    facts.lodgingTaxExempt = header.lodgingTaxExempt;
    bool ok = false;
    const qint64 usageClass = header.usageClassId.trimmed().toLongLong(&ok);
    // -1 marks a usage class that is blank or not a number.
    facts.usageClass = ok ? usageClass : -1;
    return facts;
}

qint64 LodgingQuantity(const BillInput& facts, bool childItem) {
    const qint64 persons = childItem ? facts.children : facts.adults;
    // Each factor is raised to at least 1. Two adults for three nights give 6; a child item with
    // no children for three nights gives 3.
    return std::max<qint64>(1, persons) * std::max<qint64>(1, facts.nights);
}

ReceiptFigures ReceiptFigures::of(const Bill& bill) {
    // ComputeBill found each of these to fit, and the total holds them all.
    return {bill.charges() + bill.coupons(),
            bill.service,
            bill.taxStandard,
            bill.taxReduced,
            bill.bathTax,
            bill.lodgingTax,
            bill.grandTotal};
}

bool ReceiptFigures::add(const ReceiptFigures& other) {
    // The sums are built on a copy and kept only when all seven fit, so a failed add leaves this
    // row unchanged; && stops at the first overflow.
    ReceiptFigures next = *this;
    const bool fits = next.used.add(other.used) && next.service.add(other.service) &&
                      next.taxStandard.add(other.taxStandard) &&
                      next.taxReduced.add(other.taxReduced) && next.bathTax.add(other.bathTax) &&
                      next.lodgingTax.add(other.lodgingTax) && next.total.add(other.total);
    if (fits)
        *this = next;
    return fits;
}

QStringList ReceiptFigureCaptions(const BillRules& rules) {
    QStringList captions = {QStringLiteral("利用額"), QStringLiteral("サービス料"),
                            QStringLiteral("消費税") + rules.taxRate.toString() + u'%',
                            QStringLiteral("消費税") + rules.reducedRate.toString() + u'%',
                            QStringLiteral("入湯税")};
    // The lodging tax column appears only while that tax is in force. ReceiptFigureCells tests the
    // same condition, so captions and cells stay aligned.
    if (rules.lodgingTax.inForce())
        captions << QStringLiteral("宿泊税");
    return captions << QStringLiteral("合計");
}

QStringList ReceiptFigureCells(const ReceiptFigures& f, const BillRules& rules) {
    QStringList cells = {FormatYen(f.used), FormatYen(f.service), FormatYen(f.taxStandard),
                         FormatYen(f.taxReduced), FormatYen(f.bathTax)};
    if (rules.lodgingTax.inForce())
        cells << FormatYen(f.lodgingTax);
    return cells << FormatYen(f.total);
}

std::optional<QList<ReceiptFigureRow>> ReceiptFigureRows(const StayTotals& totals) {
    QList<ReceiptFigureRow> rows;
    ReceiptFigures sum;
    for (int i = 0; i < kReceiptNumbers; ++i) {
        // Receipt numbers without a bill get no row. With none at all, only the sum row is
        // returned.
        if (!totals.receipts[i])
            continue;
        const ReceiptFigures figures = ReceiptFigures::of(*totals.receipts[i]);
        if (!sum.add(figures))
            return std::nullopt;
        rows.append({QString::fromUtf16(kReceiptCaptions[i]), i, figures});
    }
    // The sum row carries -1 as its receipt number so it cannot be taken for a receipt.
    rows.append({QStringLiteral("合計"), -1, sum});
    return rows;
}

std::optional<IssuedFigures> ReadIssuedFigures(const StayKey& key, const BillMasters& masters) {
    // Reads the stay's bills for receipts with an issue date only, ordered by stay ID. The loop
    // below also skips any receipt whose issuedOn is not a valid date.
    const std::optional<QList<StayBills>> stays =
        ReadStayBills(masters, StayCondition(key, QStringLiteral("T_KVX_RIYOU")),
                      StayCondition(key) + QStringLiteral(" AND RYOSYUDT IS NOT NULL"),
                      QStringLiteral("T_KVX_RIYOU.ID"));
    if (!stays)
        return std::nullopt;
    IssuedFigures issued;
    for (const StayBills& stay : *stays) {
        for (const ReceiptBill& receipt : stay.receipts) {
            if (!receipt.issuedOn.isValid())
                continue;
            // The overflow is reported here, so callers only need to stop on nullopt.
            if (!issued.figures.add(ReceiptFigures::of(receipt.bill))) {
                TellAmountTooLarge();
                return std::nullopt;
            }
            ++issued.count;
        }
    }
    return issued;
}

QString IssuedFiguresCaption(int count) {
    return QStringLiteral("発行済（%1枚）").arg(count);
}

QString StayModelText(const StayModel& model, const StayTotals& totals, const BillMasters& masters,
                      const IssuedFigures& issued) {
    const StayHeader& h = model.header;
    QString out = QStringLiteral("[利用]\n");
    const std::pair<const char16_t*, QString> fields[] = {
        {u"顧客ID", h.guestId},         {u"宿泊者（姓）", h.surname},
        {u"宿泊者（名）", h.givenName}, {u"電話番号", h.telephone},
        {u"チェックイン日", h.checkIn}, {u"チェックアウト日", h.checkOut},
        {u"大人人数", h.adults},        {u"子供人数", h.children},
        {u"利用区分", h.usageClassId},  {u"部屋", h.roomId},
        {u"入込", h.arrival},           {u"担当", h.staffName}};
    for (const auto& [name, value] : fields)
        out += joined({QString::fromUtf16(name), value});
    for (int i = 0; i < kAddressees; ++i)
        out += joined({QStringLiteral("領収書印字氏名%1").arg(i + 1), h.addressees[i]});
    // The exemption line is written only while lodging tax is in force. It holds the exemption
    // text when the stay is exempt and is blank otherwise.
    if (masters.rules.lodgingTax.inForce())
        out += joined(
            {QStringLiteral("宿泊税免除"), h.lodgingTaxExempt ? SchoolTripExemption() : QString()});
    for (int k = 0; k < kLineGrids; ++k) {
        out += u'[' + LineGrids()[k].caption + QStringLiteral("]\n");
        out += joined({QStringLiteral("行"), QStringLiteral("項目ID"), QStringLiteral("利用項目"),
                       QStringLiteral("単価"), QStringLiteral("数量"), QStringLiteral("金額"),
                       QStringLiteral("領No")});
        for (const ChargeLine& line : model.lines[k]) {
            // An item ID missing from the masters still prints, under MissingItemName, so the line
            // is not dropped.
            const QString name = masters.items[k].contains(line.itemId)
                                     ? masters.items[k].value(line.itemId).name
                                     : MissingItemName(line.itemId);
            // Receipt numbers are kept from 0 and printed from 1. A line on no receipt, which is
            // negative, gets an empty cell.
            out += joined({QString::number(line.row), line.itemId, name, line.price, line.quantity,
                           line.amount,
                           line.receipt >= 0 ? QString::number(line.receipt + 1) : QString()});
        }
        out += joined({QStringLiteral("小計"), QString(), QString(), QString(), QString(),
                       totals.grids[k].toString(), QString()});
    }
    out += QStringLiteral("[領収書]\n");
    out += joined(QStringList{QString()} + ReceiptFigureCaptions(masters.rules));
    // When the receipt sums overflow, ReceiptFigureRows gives nullopt and this section keeps only
    // its caption line.
    if (const auto rows = ReceiptFigureRows(totals)) {
        for (const ReceiptFigureRow& row : *rows)
            out +=
                joined(QStringList{row.caption} + ReceiptFigureCells(row.figures, masters.rules));
    }
    // The issued row follows only when at least one receipt was issued.
    if (issued.count > 0)
        out += joined(QStringList{IssuedFiguresCaption(issued.count)} +
                      ReceiptFigureCells(issued.figures, masters.rules));
    return out;
}

} // namespace kvx
