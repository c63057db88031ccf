/*
 * Parses and formats the text of number and currency cells. isNumber checks the text against one
 * regular expression before Currency parses it or compares it. plain renders a Currency with
 * exactly the requested number of places, and grouped adds thousands separators to that plain
 * text.
 */
#include "grid/number_text.h"

#include <QRegularExpression>
#include <algorithm>

namespace kvx::gridnum {

bool isNumber(QStringView text) {
    // Accepts an optional sign, then either comma groups of exactly three digits after a
    // one-to-three-digit head or bare digits (possibly none), then an optional fraction. A bare
    // sign or a lone "." therefore passes this check and is left to Currency.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*[-+]?(\d{1,3}(,\d{3})+|\d*)(\.\d*)?\s*$)"));
    return form.match(text).hasMatch();
}

std::optional<Currency> parse(QStringView text, int decimals) {
    return isNumber(text) ? Currency::parse(text, decimals) : std::nullopt;
}

std::optional<std::strong_ordering> compare(QStringView text, Currency limit) {
    return isNumber(text) ? Currency::compareText(text, limit) : std::nullopt;
}

QString plain(Currency value, int decimals) {
    // Requests outside 0..4 are clamped; for example, 6 is treated as 4.
    decimals = std::clamp(decimals, 0, 4);
    // Currency's text has no trailing zeros and no "-0"; the places are filled in here.
    QString text = value.toString();
    qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        if (decimals == 0)
            return text;
        dot = text.size();
        text += u'.';
    }
    // Example: "12.5" with 2 decimals has dot=2 and places=1, so it becomes "12.50". "7" with 2
    // decimals first becomes "7." and then "7.00". "3.14159" with 2 decimals is cut to "3.14".
    const qsizetype places = text.size() - dot - 1;
    if (decimals == 0)
        text.truncate(dot);
    else if (places < decimals)
        text += QString(decimals - places, u'0');
    else
        text.truncate(dot + 1 + decimals);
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
    // Commas are inserted from the right, so earlier positions stay valid: "1234567" gets them at
    // 4 and then at 1, giving "1,234,567". The i > 0 test keeps "123" from getting a leading
    // comma.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

} // namespace kvx::gridnum
