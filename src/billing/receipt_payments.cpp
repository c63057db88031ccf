#include "billing/receipt_payments.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QHash>
#include <algorithm>

namespace kvx {

namespace {

QString money(Currency amount) {
    return ToSqlLiteral(Variant::fromCurrency(amount));
}

QString yen(Currency amount) {
    QString digits = QString::number(amount.roundedYen());
    for (qsizetype i = digits.size() - 3; i > 0 && digits[i - 1].isDigit(); i -= 3)
        digits.insert(i, u',');
    return digits;
}

const PaymentMethod* findMethod(const QList<PaymentMethod>& methods, const QString& text) {
    const QString wanted = text.trimmed().normalized(QString::NormalizationForm_KC);
    bool isCode = false;
    const int code = wanted.toInt(&isCode);
    for (const PaymentMethod& method : methods) {
        if (isCode ? method.code == code
                   : method.name.normalized(QString::NormalizationForm_KC)
                             .compare(wanted, Qt::CaseInsensitive) == 0)
            return &method;
    }
    return nullptr;
}

} // namespace

QList<PaymentMethod> StandardPaymentMethods() {
    return {{1, QStringLiteral("現金")},
            {2, QStringLiteral("クレジットカード")},
            {3, QStringLiteral("電子マネー・QR")},
            {4, QStringLiteral("振込・後払い（売掛）")},
            {5, QStringLiteral("その他")}};
}

std::optional<QList<PaymentMethod>> ReadPaymentMethods() {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT CODE, NAME FROM T_KVX_PAYMETHOD ORDER BY CODE"));
    if (!r)
        return std::nullopt;
    QList<PaymentMethod> methods;
    for (; !r->eof(); r->moveNext())
        methods.append({int(NullToDefault(r->field(u"CODE")).toInt64()), fieldText(*r, u"NAME")});
    closeRecords(r);
    return methods.isEmpty() ? StandardPaymentMethods() : methods;
}

std::optional<QString> SavePaymentMethods(const QList<PaymentMethod>& methods) {
    if (const QString problem = CodeNameListProblem(methods, QStringLiteral("支払方法"));
        !problem.isEmpty())
        return problem;
    if (std::none_of(methods.begin(), methods.end(),
                     [](const PaymentMethod& m) { return m.code == kCashMethod; }))
        return QStringLiteral("コード1（現金）は削除できません。");
    SaveTransaction transaction;
    if (!transaction.begin() || !transaction.exec(QStringLiteral("DELETE FROM T_KVX_PAYMETHOD")))
        return std::nullopt;
    const QString stamp = ToSqlLiteral(CurrentStamp());
    for (const PaymentMethod& method : methods) {
        if (!transaction.exec(
                QStringLiteral("INSERT INTO T_KVX_PAYMETHOD (CODE, NAME, CREDATE, UPDDATE) "
                               "VALUES (") +
                QString::number(method.code) + u',' + ToSqlLiteral(method.name.trimmed()) + u',' +
                stamp + u',' + stamp + u')'))
            return std::nullopt;
    }
    if (!transaction.commit())
        return std::nullopt;
    return QString();
}

std::variant<PaymentChoice, QString> ParsePaymentChoice(const QString& text,
                                                        const QList<PaymentMethod>& methods) {
    PaymentChoice choice;
    const QStringList parts = text.split(u',');
    if (parts.size() > 2)
        return QStringLiteral("支払方法は2つまでです。");
    for (const QString& part : parts) {
        const qsizetype colon = part.indexOf(u':');
        const PaymentMethod* method = findMethod(methods, part.left(colon));
        if (!method)
            return QStringLiteral("支払方法「") + part.left(colon).trimmed() +
                   QStringLiteral("」はありません。");
        PaymentPart paid{method->code, method->name, std::nullopt};
        if (colon >= 0) {
            const QString amount = part.mid(colon + 1).trimmed();
            if (!isWholeNumber(amount) && !amount.isEmpty())
                return QStringLiteral("支払金額「") + amount +
                       QStringLiteral("」は円単位の整数で入力してください。");
            if (!amount.isEmpty())
                paid.amount = Currency::fromYen(amount.toLongLong());
        }
        choice.append(paid);
    }
    return choice;
}

std::variant<PaymentChoice, QString> SettlePayment(const PaymentChoice& choice, Currency total,
                                                   const QList<PaymentMethod>& methods) {
    PaymentChoice settled = choice;
    if (settled.isEmpty()) {
        const PaymentMethod* cash = findMethod(methods, QString::number(kCashMethod));
        settled.append({kCashMethod, cash ? cash->name : QStringLiteral("現金"), std::nullopt});
    }
    if (settled.size() > 2)
        return QStringLiteral("支払方法は2つまでです。");
    if (settled.size() == 1) {
        if (settled[0].amount && *settled[0].amount != total)
            return QStringLiteral("支払金額の合計が領収金額（") + yen(total) +
                   QStringLiteral("円）と一致しません。");
        settled[0].amount = total;
        return settled;
    }
    if (settled[0].method == settled[1].method)
        return QStringLiteral("分割する支払方法は別々のものを選んでください。");
    // One amount may be left open: it takes the rest.
    if (!settled[0].amount && !settled[1].amount)
        return QStringLiteral("分割する支払の金額を入力してください。");
    for (int i : {0, 1}) {
        if (!settled[i].amount) {
            const std::optional<Currency> rest = total.minus(*settled[1 - i].amount);
            if (!rest)
                return QStringLiteral("支払金額が大きすぎます。");
            settled[i].amount = *rest;
        }
    }
    if (*settled[0].amount <= Currency() || *settled[1].amount <= Currency())
        return QStringLiteral("分割する支払の金額は1円以上で入力してください。");
    const std::optional<Currency> sum = settled[0].amount->plus(*settled[1].amount);
    if (!sum || *sum != total)
        return QStringLiteral("支払金額の合計が領収金額（") + yen(total) +
               QStringLiteral("円）と一致しません。");
    return settled;
}

bool StorePayment(SaveTransaction& transaction, qint64 serial, const PaymentChoice& settled) {
    for (qsizetype i = 0; i < settled.size(); ++i) {
        const PaymentPart& part = settled.at(i);
        if (!transaction.exec(
                QStringLiteral(
                    "INSERT INTO T_KVX_PAYMENT (SERIALNO, SEQ, METHOD, NAME, AMOUNT) VALUES (") +
                QString::number(serial) + u',' + QString::number(i + 1) + u',' +
                QString::number(part.method) + u',' + ToSqlLiteral(part.name) + u',' +
                money(part.amount.value_or(Currency())) + u')'))
            return false;
    }
    return true;
}

std::optional<QHash<qint64, PaymentChoice>> ReadPayments(const QString& serialCondition) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT SERIALNO, SEQ, METHOD, NAME, AMOUNT FROM T_KVX_PAYMENT WHERE ") +
        serialCondition + QStringLiteral(" ORDER BY SERIALNO, SEQ"));
    if (!r)
        return std::nullopt;
    QHash<qint64, PaymentChoice> payments;
    for (; !r->eof(); r->moveNext()) {
        payments[NullToDefault(r->field(u"SERIALNO")).toInt64()].append(
            {int(NullToDefault(r->field(u"METHOD")).toInt64()), fieldText(*r, u"NAME"),
             NullToDefault(r->field(u"AMOUNT")).toCurrency()});
    }
    closeRecords(r);
    return payments;
}

QString PaymentText(const PaymentChoice& settled) {
    if (settled.size() == 1)
        return settled.first().name;
    QStringList parts;
    for (const PaymentPart& part : settled)
        parts << part.name + u' ' + yen(part.amount.value_or(Currency()));
    return parts.join(u'／');
}

} // namespace kvx
