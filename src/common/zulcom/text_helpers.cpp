#include "zulcom/text_helpers.h"

#include <QList>
#include <QStringEncoder>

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

Currency TaxAtRate(Currency amount, double ratePercent) {
    const Currency hundredfold =
        FloorToHundred(Currency::fromDouble(amount.toDouble() * ratePercent));
    return Currency::fromUnits(hundredfold.units() / 100);
}

Currency FloorToHundred(Currency amount) {
    const qint64 yen = amount.roundedYen();
    return Currency::fromYen(yen / 100 * 100); // integer division cuts towards zero
}

QString CellAddress(int column, int row) {
    return QChar(char16_t(u'A' + column - 1)) + QString::number(row);
}

} // namespace kvx
