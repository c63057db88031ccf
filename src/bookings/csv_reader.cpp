#include "bookings/csv_reader.h"

namespace kvx {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r';
}

bool blankRecord(const QStringList& fields) {
    return fields.size() == 1 && fields.first().trimmed().isEmpty();
}

} // namespace

CsvRead ReadCsvText(QStringView text, QChar delimiter) {
    CsvRead read;
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Steps over one line end (CRLF counts once).
    const auto takeLineEnd = [&] {
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        CsvRecord record{line, {}};
        QString field;
        bool recordDone = false;
        while (!recordDone) {
            if (i < n && text[i] == u'"') {
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (isLineEnd(text[i])) {
                        // A line break inside quotes is kept as LF.
                        field += u'\n';
                        takeLineEnd();
                        continue;
                    }
                    field += text[i++];
                }
                if (!closed) {
                    read.error = QStringLiteral("引用符（\"）が閉じられていません。"
                                                "ファイルが行の途中で切れている可能性があります。");
                    read.errorLine = quoteLine;
                    return read;
                }
                if (i < n && text[i] != delimiter && !isLineEnd(text[i])) {
                    read.error = QStringLiteral("引用符で囲まれた項目の後に区切り以外の文字"
                                                "があります。");
                    read.errorLine = line;
                    return read;
                }
            } else {
                while (i < n && text[i] != delimiter && !isLineEnd(text[i]))
                    field += text[i++];
            }
            record.fields << field;
            field.clear();
            if (i < n && text[i] == delimiter) {
                ++i;
                continue;
            }
            if (i < n)
                takeLineEnd();
            recordDone = true;
        }
        if (!blankRecord(record.fields))
            read.records << record;
    }
    return read;
}

} // namespace kvx
