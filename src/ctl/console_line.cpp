#include "ctl/console_line.h"

namespace kvx::ctl {

namespace {

bool isRefusedControl(char16_t c) {
    return (c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f);
}

QString codeName(char16_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
}

} // namespace

qsizetype characterColumn(QStringView text, qsizetype index) {
    qsizetype column = 1;
    for (qsizetype i = 0; i < index && i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++column;
    }
    return column;
}

ConsoleLine readConsoleLine(QStringView line) {
    if (line.endsWith(u'\r'))
        line.chop(1);
    ConsoleLine result;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        QString problem;
        if (isRefusedControl(c.unicode())) {
            problem = QStringLiteral("制御文字（%1）があります。").arg(codeName(c.unicode()));
        } else if (c == QChar::ReplacementCharacter ||
                   (c.isHighSurrogate() &&
                    !(i + 1 < line.size() && line[i + 1].isLowSurrogate())) ||
                   (c.isLowSurrogate() && !(i > 0 && line[i - 1].isHighSurrogate()))) {
            problem = QStringLiteral("UTF-8 として読めない文字があります。");
        }
        if (!problem.isEmpty()) {
            result.error = ConsoleLineError{characterColumn(line, i),
                                            problem + QStringLiteral("この行は実行しません。")};
            return result;
        }
    }
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line[start].isSpace())
        ++start;
    while (end > start && line[end - 1].isSpace())
        --end;
    result.offset = start;
    result.statement = line.sliced(start, end - start).toString();
    return result;
}

} // namespace kvx::ctl
