/*
 * Builds the day's close from the receipt register. ReadCashUpDay collects the receipts whose
 * ISSUED or VOIDED stamp falls on the date, together with their stored payments; CashUpSheet lays
 * them out with totals per method; ReadCashUpSheet chains the two and stops with a message when
 * the day has no lines. A receipt issued and voided on the same day gives two lines, and the void
 * carries the negated total and payment, so their sums net to zero.
 */
#include "reports/cashup.h"

#include "billing/bill_masters.h"
#include "billing/issued_bills.h"
#include "messages/message_box.h"
#include "values/jet_date.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QMap>
#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

// Shown in F for a line without payment rows, and used as the label of those lines' total.
const QString kUnrecorded = QStringLiteral("（支払方法記録なし）");

QString kindText(CashUpLine::Kind kind) {
    switch (kind) {
    case CashUpLine::Kind::Issued:
        return QStringLiteral("発行");
    case CashUpLine::Kind::Reissued:
        return QStringLiteral("再発行");
    case CashUpLine::Kind::Voided:
        return QStringLiteral("無効");
    }
    return {};
}

// The time stamps of `column` on the day; a stamp is "yyyy/mm/dd hh:mm:ss".
QString onDay(const QString& column, QDate date) {
    // A half-open range from the date to the next day in the #yyyy/MM/dd# literal form, so any
    // time on the date matches and midnight of the next day does not.
    return u'(' + column + QStringLiteral(" >= ") + date.toString(QStringLiteral("#yyyy/MM/dd#")) +
           QStringLiteral(" AND ") + column + QStringLiteral(" < ") +
           date.addDays(1).toString(QStringLiteral("#yyyy/MM/dd#")) + u')';
}

// Negates each part's amount, taking a missing amount as zero; nullopt when any negation does not
// fit in money.
std::optional<PaymentChoice> takenBack(const PaymentChoice& payment) {
    PaymentChoice back = payment;
    for (PaymentPart& part : back) {
        part.amount = Currency().minus(part.amount.value_or(Currency()));
        if (!part.amount)
            return std::nullopt;
    }
    return back;
}

} // namespace

std::optional<CashUpDay> ReadCashUpDay(QDate date) {
    // A receipt qualifies when either stamp is on the day, so one issued earlier and voided today
    // appears only as its void.
    const QString ofDay = onDay(QStringLiteral("ISSUED"), date) + QStringLiteral(" OR ") +
                          onDay(QStringLiteral("VOIDED"), date);
    const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
    // Payment methods are read first, and when that fails the payments are not queried and the
    // read fails.
    const auto payments =
        methods ? ReadPayments(QStringLiteral("SERIALNO IN (SELECT SERIALNO FROM T_KVX_RECEIPT "
                                              "WHERE ") +
                               ofDay + u')')
                : std::nullopt;
    if (!payments)
        return std::nullopt;
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT SERIALNO, ISSUED, VOIDED, ADDRESSEE, TOTAL, REPLACES "
                                   "FROM T_KVX_RECEIPT WHERE ") +
                    ofDay);
    if (!r)
        return std::nullopt;
    CashUpDay day{date, {}, *methods};
    // The query matched at least one stamp; this check tells which stamp is on the date, and gives
    // nothing for a null stamp.
    const auto stampOfDay = [&](QStringView column) -> std::optional<QDateTime> {
        const Variant stamp = r->value(column);
        if (stamp.isNull() || stamp.toDate().date() != date)
            return std::nullopt;
        return stamp.toDate();
    };
    for (; !r->eof(); r->moveNext()) {
        CashUpLine issued;
        issued.serial = NullToDefault(r->field(u"SERIALNO")).toInt64();
        issued.addressee = fieldText(*r, u"ADDRESSEE");
        issued.payment = payments->value(issued.serial);
        const std::optional<Currency> total = NullToDefault(r->field(u"TOTAL")).checkedCurrency();
        const std::optional<Currency> minusTotal = total ? Currency().minus(*total) : std::nullopt;
        const std::optional<PaymentChoice> paidBack = takenBack(issued.payment);
        // The negated total and payment are prepared for a possible void, so a failure here aborts
        // the read even for a receipt that was not voided.
        if (!minusTotal || !paidBack) {
            closeRecords(r);
            return TellAmountTooLarge();
        }
        issued.amount = *total;
        if (const std::optional<QDateTime> time = stampOfDay(u"ISSUED")) {
            issued.time = *time;
            if (NullToDefault(r->field(u"REPLACES")).toInt64() != 0)
                issued.kind = CashUpLine::Kind::Reissued;
            day.lines.append(issued);
        }
        if (const std::optional<QDateTime> time = stampOfDay(u"VOIDED")) {
            day.lines.append({CashUpLine::Kind::Voided, issued.serial, *time, issued.addressee,
                              *minusTotal, *paidBack});
        }
    }
    closeRecords(r);
    // Ties on time fall back to serial order, and a non-void (false) sorts before a void (true),
    // so an issue stamped at the same moment as its void comes first.
    std::sort(day.lines.begin(), day.lines.end(), [](const CashUpLine& a, const CashUpLine& b) {
        return std::tuple(a.time, a.serial, a.kind == CashUpLine::Kind::Voided) <
               std::tuple(b.time, b.serial, b.kind == CashUpLine::Kind::Voided);
    });
    return day;
}

std::optional<ReportSheet> CashUpSheet(const CashUpDay& day) {
    ReportSheet sheet;
    const auto put = [&](char column, int row, const Variant& value) {
        sheet.cells.append({QChar::fromLatin1(column) + QString::number(row), value});
    };
    const auto text = [&](char column, int row, const QString& value) {
        put(column, row, Variant::fromString(value));
    };
    const auto money = [&](int row, Currency value) {
        put('E', row, Variant::fromCurrency(value));
    };
    put('B', 2, Variant::fromDate(makeDateTime(day.date)));

    Currency total;
    // Totals are kept by method code, and storedNames keeps the name saved with the receipt for
    // codes that today's method list lacks.
    QMap<int, Currency> byMethod;
    QMap<int, QString> storedNames;
    std::optional<Currency> unrecorded;
    int issued = 0;
    int voided = 0;
    int r = 4;
    for (const CashUpLine& line : day.lines) {
        text('A', r, ReceiptSerialText(line.serial));
        text('B', r, line.time.toString(QStringLiteral("HH:mm")));
        text('C', r, kindText(line.kind));
        text('D', r, line.addressee);
        money(r, line.amount);
        text('F', r++, line.payment.isEmpty() ? kUnrecorded : PaymentText(line.payment));
        bool fits = total.add(line.amount);
        // unrecorded stays empty until a line without payment rows appears, so its total line is
        // shown only then, even when it sums to zero.
        if (line.payment.isEmpty()) {
            if (!unrecorded)
                unrecorded = Currency();
            fits = fits && unrecorded->add(line.amount);
        }
        for (const PaymentPart& part : line.payment) {
            storedNames.insert(part.method, part.name);
            fits = fits && byMethod[part.method].add(part.amount.value_or(Currency()));
        }
        if (!fits)
            return TellAmountTooLarge();
        if (line.kind == CashUpLine::Kind::Voided)
            ++voided;
        else
            ++issued;
    }

    text('D', r++, QStringLiteral("＊＊＊ 支払方法別合計 ＊＊＊"));
    for (auto method = byMethod.cbegin(); method != byMethod.cend(); ++method) {
        const auto known =
            std::find_if(day.methods.cbegin(), day.methods.cend(),
                         [&](const PaymentMethod& m) { return m.code == method.key(); });
        text('D', r,
             QStringLiteral("　") +
                 (known != day.methods.cend() ? known->name : storedNames.value(method.key())));
        money(r++, method.value());
    }
    if (unrecorded) {
        text('D', r, QStringLiteral("　") + kUnrecorded);
        money(r++, *unrecorded);
    }
    text('D', r, QStringLiteral("＊＊＊ 現金（ドロワー在高） ＊＊＊"));
    // The drawer's cash is the kCashMethod total, which is zero when no line was paid that way.
    money(r++, byMethod.value(kCashMethod));
    text('D', r, QStringLiteral("＊＊＊ 合計 ＊＊＊"));
    money(r, total);
    text('F', r, QStringLiteral("発行 %1件・無効 %2件").arg(issued).arg(voided));
    sheet.framedRange = QStringLiteral("A3:F%1").arg(r);
    sheet.bodyRow = 4;
    return sheet;
}

std::optional<ReportSheet> ReadCashUpSheet(QDate date) {
    const std::optional<CashUpDay> day = ReadCashUpDay(date);
    if (!day)
        return std::nullopt;
    if (day->lines.isEmpty()) {
        showMessage(QStringLiteral("印刷するデータが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    return CashUpSheet(*day);
}

} // namespace kvx
