// formatJetNumber: VB's number Format patterns.
#include "jetdb/jet_format.h"
#include "jetdb/jet_format_pattern.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace kvx::jetdb {

namespace {

// Splits at semicolons outside literals, keeping each literal's quotes or backslash so
// formatSection can read it again. An escaped \; stays inside its section. An empty pattern gives
// one empty section, so the list is never empty.
QStringList splitSections(QStringView pattern) {
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < pattern.size();) {
        QString literal;
        const qsizetype afterLiteral = formatLiteralAt(pattern, i, literal);
        if (afterLiteral != i) {
            current += pattern.mid(i, afterLiteral - i);
            i = afterLiteral;
        } else if (pattern[i] == u';') {
            sections << current;
            current.clear();
            ++i;
        } else {
            current += pattern[i++];
        }
    }
    sections << current;
    return sections;
}

// The value's decimal digits rounded half away from zero to `decimals` places, taken from
// its 15 significant digits (as VB does, so 1.005 rounds to 1.01). intDigits has no
// leading zeros ("" for zero); fracDigits has exactly `decimals` digits.
void decimalDigits(double x, int decimals, QString& intDigits, QString& fracDigits) {
    intDigits.clear();
    fracDigits.clear();
    // Zero, negative, infinite and NaN values produce no digits here, so they come out as zeros
    // padded to decimals.
    if (x > 0 && std::isfinite(x)) {
        const QString e = QString::number(x, 'e', 14); // d.dddddddddddddde±XX
        // digits holds the 15 significant digits without the point, and pointPos is where the
        // point falls among them. 1234.5 is 1.23450000000000e+03, so pointPos is 4 and intDigits
        // becomes 1234.
        const QString digits = e.left(1) + e.mid(2, 14);
        const int pointPos = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
        // Below 1 the gap is filled with zeros: 0.05 has exponent -2 and pointPos -1, so
        // fracDigits is one zero followed by the 15 digits.
        if (pointPos <= 0) {
            fracDigits = QString(-pointPos, u'0') + digits;
        } else if (pointPos >= digits.size()) {
            intDigits = digits + QString(pointPos - digits.size(), u'0');
        } else {
            intDigits = digits.left(pointPos);
            fracDigits = digits.mid(pointPos);
        }
    }
    // Only the first dropped digit decides. When it is 5 or more, integer and kept fraction digits
    // are incremented as one string with carry. 9.96 to one place gives "99", which becomes "100",
    // so intDigits is 10 and fracDigits is 0.
    if (fracDigits.size() > decimals) {
        const bool up = fracDigits[decimals] >= u'5';
        fracDigits.truncate(decimals);
        if (up) {
            QString all = intDigits + fracDigits;
            qsizetype i = all.size() - 1;
            for (; i >= 0 && all[i] == u'9'; --i)
                all[i] = u'0';
            if (i >= 0)
                all[i] = QChar(all[i].unicode() + 1);
            else
                all.prepend(u'1');
            intDigits = all.left(all.size() - decimals);
            fracDigits = all.right(decimals);
        }
    }
    fracDigits = fracDigits.leftJustified(decimals, u'0');
    qsizetype zeros = 0;
    while (zeros < intDigits.size() && intDigits[zeros] == u'0')
        ++zeros;
    intDigits.remove(0, zeros);
}

// Puts a comma before each group of three digits counted from the right: "1234567" gives
// "1,234,567", and three digits or fewer stay as they are.
QString grouped(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

enum class NumItem { Zero, Hash, Point, Comma, Percent, Literal };

struct NumPart {
    NumItem item;
    QString text;
};

// Reads the section into items, reclassifies its commas, scales the value and takes its digits,
// then walks the items again to lay the digits out. negative only decides the leading minus, since
// decimalDigits never produces a sign.
QString formatSection(double x, QStringView section, bool negative) {
    std::vector<NumPart> parts;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        QString literal;
        const qsizetype afterLiteral = formatLiteralAt(section, i, literal);
        if (afterLiteral != i) {
            parts.push_back({NumItem::Literal, literal});
            i = afterLiteral;
            continue;
        }
        const QChar c = section[i++];
        if (c == u'0' || c == u'#')
            parts.push_back({c == u'0' ? NumItem::Zero : NumItem::Hash, {}});
        else if (c == u'.' && !seenPoint) {
            parts.push_back({NumItem::Point, {}});
            seenPoint = true;
        } else if (c == u',' && !seenPoint)
            parts.push_back({NumItem::Comma, {}});
        else if (c == u'%')
            parts.push_back({NumItem::Percent, {}});
        else
            parts.push_back({NumItem::Literal, QString(c)});
    }
    auto isPlaceholder = [&](size_t k) {
        return parts[k].item == NumItem::Zero || parts[k].item == NumItem::Hash;
    };
    // When there is no point, point is parts.size(), so every placeholder counts as integer.
    size_t point = parts.size();
    for (size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].item == NumItem::Point)
            point = k;
    }
    // Commas between integer placeholders group thousands; trailing ones scale by 1000.
    bool grouping = false;
    int scale = 0;
    // "#,##0" groups. In "0,," both commas trail the last integer placeholder, so scale is 2 and
    // the value is divided by a million. A comma before any placeholder, as in ",0", stays a
    // literal comma.
    for (size_t k = 0; k < point; ++k) {
        if (parts[k].item != NumItem::Comma)
            continue;
        bool before = false, after = false;
        for (size_t j = 0; j < k; ++j)
            before = before || isPlaceholder(j);
        for (size_t j = k + 1; j < point; ++j)
            after = after || isPlaceholder(j);
        if (before && after) {
            grouping = true;
            parts[k].item = NumItem::Literal; // placed by the grouping itself, not here
            parts[k].text.clear();
        } else if (before) {
            ++scale;
            parts[k].item = NumItem::Literal;
            parts[k].text.clear();
        } else {
            parts[k].item = NumItem::Literal;
            parts[k].text = QStringLiteral(",");
        }
    }
    // minDigits counts integer placeholders from the first 0 onward: "##0" pads to one digit and
    // "0##" to three, while "###" writes nothing for zero.
    int intPlaceholders = 0, minDigits = 0, fracPlaceholders = 0;
    bool zeroSeen = false;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!isPlaceholder(k))
            continue;
        if (k > point) {
            ++fracPlaceholders;
            continue;
        }
        ++intPlaceholders;
        zeroSeen = zeroSeen || parts[k].item == NumItem::Zero;
        if (zeroSeen)
            ++minDigits;
    }
    // Each '%' multiplies by 100, so "0%%" multiplies by 10000.
    for (const NumPart& part : parts) {
        if (part.item == NumItem::Percent)
            x *= 100;
    }
    x /= std::pow(1000.0, scale);

    QString intDigits, fracDigits;
    decimalDigits(x, fracPlaceholders, intDigits, fracDigits);
    // A value that rounds to all zeros gets no minus: -0.004 with "0.00" gives 0.00, not -0.00.
    const bool allZero = intDigits.isEmpty() && fracDigits.count(u'0') == fracDigits.size();
    QString digits = intDigits.rightJustified(minDigits, u'0');
    if (grouping)
        digits = grouped(digits);

    QString out = negative && !allZero ? QStringLiteral("-") : QString();
    int placeholderIndex = 0;
    int fracIndex = 0;
    // spare is how many digits exceed the integer placeholders, and they all go out at the first
    // placeholder: 12345 in "00" writes 123, then 4, then 5. A negative spare leaves the leading
    // placeholders empty: 5 in "##0" writes only at the last.
    const qsizetype spare =
        grouping ? 0 : digits.size() - intPlaceholders; // digits beyond the placeholders
    for (size_t k = 0; k < parts.size(); ++k) {
        const NumPart& part = parts[k];
        if (k < point && isPlaceholder(k)) {
            // With grouping, the whole grouped string is written at the first integer placeholder
            // and the others write nothing.
            if (grouping) {
                if (placeholderIndex == 0)
                    out += digits;
            } else {
                if (placeholderIndex == 0 && spare > 0)
                    out += digits.left(spare);
                const qsizetype at = spare + placeholderIndex;
                if (at >= 0 && at < digits.size())
                    out += digits[at];
            }
            ++placeholderIndex;
        } else if (k > point && isPlaceholder(k)) {
            // A '#' after the point writes its digit only when a nonzero digit follows from there
            // on. "0.0#" writes 1.5 as 1.5 and 1.25 as 1.25, while '0' always writes.
            const QChar d = fracDigits[fracIndex];
            const bool trailingZeros =
                fracDigits.mid(fracIndex).count(u'0') == fracDigits.size() - fracIndex;
            if (part.item == NumItem::Zero || !trailingZeros)
                out += d;
            ++fracIndex;
        } else if (part.item == NumItem::Point) {
            // With no integer placeholders, as in ".00", the integer digits go just before the
            // point: 0.5 gives .50 and 12.5 gives 12.50.
            if (intPlaceholders == 0)
                out += digits;
            out += u'.';
        } else if (part.item == NumItem::Percent) {
            out += u'%';
        } else {
            out += part.text;
        }
    }
    return out;
}

} // namespace

// The negative section gets the absolute value and no minus of its own, so "0;(0)" writes -3 as
// (3). Zero uses a third section when present. An empty second or third section falls back to the
// first, which writes the minus itself.
QString formatJetNumber(double value, QStringView pattern) {
    const QStringList sections = splitSections(pattern);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, sections[1], false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0, sections[2], false);
    return formatSection(std::fabs(value), sections[0], value < 0);
}

} // namespace kvx::jetdb
