#include "zulcom/code_names.h"

#include "zulcom/text_helpers.h"

#include <QSet>
#include <algorithm>

namespace kvx {

namespace {

// Ten full-width characters, as the printouts leave room for.
constexpr int kMostNameBytes = 20;

} // namespace

int NextCode(const QList<CodeName>& list) {
    int largest = 0;
    for (const CodeName& entry : list)
        largest = std::max(largest, entry.code);
    return largest + 1;
}

bool SameCodeNames(const QList<CodeName>& a, const QList<CodeName>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CodeName& x, const CodeName& y) {
                          return x.code == y.code && x.name.trimmed() == y.name.trimmed();
                      });
}

QString CodeNameListProblem(const QList<CodeName>& list, const QString& what) {
    QSet<int> codes;
    QSet<QString> names;
    for (const CodeName& entry : list) {
        const QString name = entry.name.trimmed();
        if (name.isEmpty())
            return what + QStringLiteral("の名称を入力してください。");
        if (AnsiByteLength(name) > kMostNameBytes)
            return what + QStringLiteral("の名称は全角10文字以内で入力してください。");
        if (entry.code <= 0 || codes.contains(entry.code))
            return what + QStringLiteral("のコードが正しくありません。");
        if (names.contains(name))
            return QStringLiteral("同じ名称の") + what + QStringLiteral("があります。");
        codes.insert(entry.code);
        names.insert(name);
    }
    return {};
}

} // namespace kvx
