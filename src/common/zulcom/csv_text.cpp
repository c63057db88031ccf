#include "zulcom/csv_text.h"

#include <QRegularExpression>

namespace kvx {

namespace {

bool startsFormula(QChar first) {
    return QStringView(u"=+-@\t\r＝＋－＠").contains(first);
}

bool isPlainNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^-?(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

} // namespace

QString CsvSafeText(const QString& text) {
    if (text.isEmpty() || !startsFormula(text.front()) || isPlainNumber(text))
        return text;
    return u'\'' + text;
}

QString CsvField(const QString& text) {
    return u'"' + CsvSafeText(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray CsvFileBytes(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << CsvField(field);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace kvx
