#include "zulcom/text_helpers.h"

#include <QList>
#include <QStringEncoder>
#include <limits>

namespace kvx {

namespace {

// Forms that input methods and Unicode texts use where code page 932 has its own code
// point; Windows writes these as the two-byte character.
bool hasBestFit(char32_t c) {
    switch (c) {
    case 0x301C: // WAVE DASH → FULLWIDTH TILDE
    case 0x2016: // DOUBLE VERTICAL LINE → PARALLEL TO
    case 0x2212: // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    case 0x2014: // EM DASH → HORIZONTAL BAR
    case 0x00A2: // CENT SIGN → FULLWIDTH CENT SIGN
    case 0x00A3: // POUND SIGN → FULLWIDTH POUND SIGN
    case 0x00AC: // NOT SIGN → FULLWIDTH NOT SIGN
        return true;
    default:
        return false;
    }
}

} // namespace

qint32 AnsiByteLength(const QString& text) {
    QStringEncoder whole("windows-31j");
    const QByteArray bytes = whole.encode(text);
    if (!whole.hasError())
        return qint32(bytes.size());
    // Some character has no code: count character by character.
    qint32 length = 0;
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder encoder("windows-31j");
        const QByteArray encoded = encoder.encode(one);
        if (!encoder.hasError())
            length += qint32(encoded.size());
        else
            length += hasBestFit(c) ? 2 : 1;
    }
    return length;
}

std::optional<Currency> TaxAtRate(Currency amount, Currency rate) {
    // In 128 bits: the hundredfold amount may be beyond money while the tax is not.
    __extension__ typedef __int128 Wide;
    const auto rounded = [](Wide value, Wide divisor) {
        return value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor);
    };
    // Rounded to 1/10000 yen as money holds the product, then to whole yen as FloorToHundred
    // does; the cut to hundreds and the division by 100 leave whole yen.
    const Wide units = rounded(Wide(amount.units()) * rate.units(), Currency::kUnitsPerYen);
    const Wide tax = rounded(units, Currency::kUnitsPerYen) / 100;
    if (tax > std::numeric_limits<qint64>::max() || tax < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Currency::fromYenChecked(qint64(tax));
}

QString AmountTooLargeMessage() {
    return QStringLiteral("金額が大きすぎるため計算できません。\n"
                          "扱える金額は922,337,203,685,477円までです。");
}

Currency FloorToHundred(Currency amount) {
    const qint64 yen = amount.roundedYen();
    return Currency::fromYen(yen / 100 * 100); // integer division cuts towards zero
}

QString CellAddress(int column, int row) {
    return QChar(char16_t(u'A' + column - 1)) + QString::number(row);
}

} // namespace kvx
