/*
 * Decides whether a parsed INI leaves the database choice unambiguous, returning the first problem
 * as a sentence for the user or empty. DatabaseSettingsProblem first turns away a file that could
 * not be read or decoded. It then runs every line through lineProblem, stops at the first one that
 * reports something, and prefixes that report with the path, the 1-based line number and the
 * quoted line. Only when all lines pass are the DataBase and ServerConnect values compared and
 * ServerConnect handed to the server connection parser.
 */
#include "zulcom/database_settings_check.h"

#include "jetdb/server_connection.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace kvx {

namespace {

const QString kDatabase = QStringLiteral("DataBase");
const QString kServerConnect = QStringLiteral("ServerConnect");
const QString kConnectString = QStringLiteral("ConnectString");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Levenshtein distance of two short names.
qsizetype editDistance(const QString& a, const QString& b) {
    // Single-row Levenshtein: row[j] holds the distance from a's first i characters to b's first
    // j, and diagonal keeps the previous row's row[j-1] before it is overwritten.
    std::vector<qsizetype> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A name one or two letters away from `name`: a damaged spelling of it.
bool nearName(const QString& text, const QString& name) {
    const QString folded = text.toCaseFolded();
    const QString target = name.toCaseFolded();
    // Equal names after case folding are excluded, so only a misspelling counts: "databse" against
    // "database" is 1 away and flagged, while "data" is 4 away and passes.
    return folded != target && editDistance(folded, target) <= 2;
}

bool isServerKey(const QString& key) {
    return sameName(key, kDatabase) || sameName(key, kServerConnect);
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// A line as the message quotes it: control characters as \xNN, long lines cut.
QString quoted(const QString& text) {
    QString shown;
    for (const QChar c : text.left(60)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    // The 60-character cut applies before escaping, so a shown line can be longer than 60; the
    // ellipsis appears only when the original text was longer.
    return text.size() > 60 ? shown + QStringLiteral("…") : shown;
}

// Lines a person commented out with "#" are left alone, as with ";".
bool commentedOut(const ProfileLine& line) {
    return line.text.trimmed().startsWith(u'#');
}

// What is wrong with one line, or nothing.
QString lineProblem(const ProfileDocument& doc, qsizetype index, const ProfileLine& line) {
    const bool inDatabaseSection = sameName(line.section, kDatabase);
    switch (line.kind) {
    case ProfileLine::Kind::Section:
        if (nearName(line.section, kDatabase))
            return QStringLiteral("は [DataBase] の書き損じのようです。");
        return {};
    case ProfileLine::Kind::BrokenSection:
        // An empty header or a prefix of DataBase, such as "[DataBa" with no closing bracket, is
        // taken for a damaged [DataBase] header.
        if (line.section.isEmpty() || kDatabase.startsWith(line.section, Qt::CaseInsensitive) ||
            nearName(line.section, kDatabase))
            return QStringLiteral(
                "は見出しの「]」がなく、[DataBase] の見出しが壊れているようです。");
        return {};
    case ProfileLine::Kind::Key:
        if (commentedOut(line))
            return {};
        if (isServerKey(line.key)) {
            // Any server key line other than the one valueLine names for [DataBase] is reported,
            // which covers both a repeat and one written in another section.
            if (index != doc.valueLine(kDatabase, line.key))
                return QStringLiteral("：DataBase と ServerConnect は [DataBase] の中に一度だけ"
                                      "書いてください。");
            if (hasControlCharacter(line.value))
                return QStringLiteral("の値に制御文字があります。");
            return {};
        }
        if (nearName(line.key, kDatabase) || nearName(line.key, kServerConnect))
            return QStringLiteral("は DataBase か ServerConnect の書き損じのようです。");
        // The server keys were handled above, so inside [DataBase] only ConnectString may remain.
        if (inDatabaseSection && !sameName(line.key, kConnectString))
            return QStringLiteral("：[DataBase] に書けるのは DataBase、ServerConnect、"
                                  "ConnectString だけです。");
        return {};
    case ProfileLine::Kind::Stray:
        // Unparseable lines are tolerated outside [DataBase]; inside it they could hide a server
        // setting.
        if (inDatabaseSection && !commentedOut(line))
            return QStringLiteral("を解釈できません（[DataBase] の行は「キー=値」です）。");
        return {};
    case ProfileLine::Kind::Blank:
    case ProfileLine::Kind::Comment:
        return {};
    }
    return {};
}

} // namespace

QString DatabaseSettingsProblem(const QString& iniPath, const ProfileFile& ini) {
    switch (ini.state) {
    case ProfileFile::State::Missing:
        return {};
    case ProfileFile::State::Unreadable:
        return QStringLiteral("%1 を読めません（%2）。").arg(iniPath, ini.readError);
    case ProfileFile::State::NotText:
        if (ini.document.textError() == ProfileTextError::Utf16)
            return QStringLiteral("%1 は UTF-16 で保存されています。UTF-8 で保存し直してください。")
                .arg(iniPath);
        return QStringLiteral("%1 の文字コードが UTF-8 でも Shift_JIS でもありません。"
                              "UTF-8 で保存し直してください。")
            .arg(iniPath);
    case ProfileFile::State::Read:
        break;
    }
    const ProfileDocument& doc = ini.document;
    const QList<ProfileLine> lines = doc.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString problem = lineProblem(doc, i, lines[i]);
        if (!problem.isEmpty())
            return QStringLiteral("%1 の %2 行目「%3」")
                       .arg(iniPath)
                       .arg(i + 1)
                       .arg(quoted(lines[i].text)) +
                   problem;
    }

    const QString database = profileValue(doc, kDatabase, kDatabase).trimmed();
    const QString server = profileValue(doc, kDatabase, kServerConnect).trimmed();
    const QString where = iniPath + QStringLiteral(" の [DataBase] ");
    // Values are trimmed, so " 1 " counts as 1, and an absent DataBase counts like 0 (kvx.mde);
    // "2" or "yes" is rejected here.
    if (!database.isEmpty() && database != u"0" && database != u"1")
        return where + QStringLiteral("DataBase の値「%1」が不正です（0: kvx.mde、1: データベース"
                                      "サーバー）。")
                           .arg(quoted(database));
    if (database == u"1" && server.isEmpty())
        return where + QStringLiteral("に DataBase=1 がありますが、サーバーの接続文字列 "
                                      "ServerConnect がありません。");
    // Covers ServerConnect with DataBase empty or 0, which would otherwise silently fall back to
    // the file.
    if (database != u"1" && !server.isEmpty())
        return where + QStringLiteral("に ServerConnect がありますが、DataBase=1 ではありません。"
                                      "サーバーを使うときは DataBase=1 に、kvx.mde を使うときは "
                                      "ServerConnect の行を消してください。");
    if (!server.isEmpty()) {
        // The parser returns no value when it accepts the string, so only an actual parse error is
        // reported.
        if (const std::optional<QString> error =
                jetdb::ServerConnection::connectionStringError(server))
            return where + QStringLiteral("ServerConnect を解釈できません: ") + *error;
    }
    return {};
}

} // namespace kvx
