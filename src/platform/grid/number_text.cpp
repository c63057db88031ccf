#include "grid/number_text.h"

#include <QRegularExpression>
#include <cmath>

namespace kvx::gridnum {

std::optional<double> parse(QStringView text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*[-+]?(\d{1,3}(,\d{3})+|\d*)(\.\d*)?\s*$)"));
    const QString t = text.toString();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    QString digits = t.trimmed();
    digits.remove(u',');
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString plain(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    QString text = QString::number(std::round(value * scale) / scale, 'f', decimals);
    if (text.startsWith(u'-') && text.toDouble() == 0)
        text.remove(0, 1); // no "-0"
    return text;
}

QString grouped(const QString& plainText) {
    const bool negative = plainText.startsWith(u'-');
    QString whole = negative ? plainText.mid(1) : plainText;
    QString fraction;
    if (const qsizetype dot = whole.indexOf(u'.'); dot >= 0) {
        fraction = whole.mid(dot);
        whole.truncate(dot);
    }
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

} // namespace kvx::gridnum
