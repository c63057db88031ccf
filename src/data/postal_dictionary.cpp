#include "data/postal_dictionary.h"

#include "data/adodb001.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <sqlite3.h>

namespace kvx {

namespace {

constexpr int kFiles = 1000;

bool isSevenDigits(const QString& code) {
    if (code.size() != 7)
        return false;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool readFile(const QString& path, std::vector<PostalEntry>& entries, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("郵便番号辞書のファイルがありません: ") + path;
        return false;
    }
    if (!ParsePostalFile(file.readAll(), entries)) {
        error = QStringLiteral("郵便番号辞書のファイルが壊れています: ") + path;
        return false;
    }
    return true;
}

bool insertAll(sqlite3* db, const std::vector<PostalEntry>& entries, QString& error) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO T_POSTDIC VALUES (?, ?, ?, ?)", -1, &insert, nullptr) !=
        SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    bool ok = true;
    for (const PostalEntry& e : entries) {
        const QByteArray fields[] = {e.postNo.toUtf8(), e.adrs1.toUtf8(), e.adrs2.toUtf8(),
                                     e.adrs3.toUtf8()};
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(insert, i + 1, fields[i].constData(), int(fields[i].size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            ok = false;
            break;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok;
}

} // namespace

// "jQuery_jpostal_callback(" + [[ "_1000001", pref, city, town, street, office, kana… ], …] + ");"
bool ParsePostalFile(const QByteArray& content, std::vector<PostalEntry>& entries) {
    const qsizetype open = content.indexOf('(');
    const qsizetype close = content.lastIndexOf(')');
    QJsonParseError parseError{};
    const QJsonDocument document =
        open < 0 || close < open
            ? QJsonDocument()
            : QJsonDocument::fromJson(content.mid(open + 1, close - open - 1), &parseError);
    if (!document.isArray())
        return false;
    for (const QJsonValue& value : document.array()) {
        const QJsonArray row = value.toArray();
        if (row.size() < 5 || !row[0].isString() || !row[0].toString().startsWith(u'_'))
            return false;
        const QString code = row[0].toString().mid(1);
        if (!isSevenDigits(code))
            continue; // the package's three-digit prefix entries
        entries.push_back(
            {code, row[1].toString(), row[2].toString(), row[3].toString() + row[4].toString()});
    }
    return true;
}

bool ReadPostalFolder(const QString& folder, std::vector<PostalEntry>& entries, QString& error) {
    entries.clear();
    entries.reserve(150000);
    for (int i = 0; i < kFiles; ++i) {
        const QString path =
            folder + u'/' + QString::number(i).rightJustified(3, u'0') + QStringLiteral(".json");
        if (!readFile(path, entries, error))
            return false;
    }
    return true;
}

// On a server the rows go as inserts of many rows each, through the session.
bool insertAllThroughSession(ADODB001& db, const std::vector<PostalEntry>& entries,
                             QString& error) {
    constexpr size_t kRowsPerInsert = 1000;
    for (size_t first = 0; first < entries.size(); first += kRowsPerInsert) {
        QStringList rows;
        for (size_t i = first; i < std::min(entries.size(), first + kRowsPerInsert); ++i) {
            const PostalEntry& e = entries[i];
            rows << u'(' + ADODB001::GF_ADDTCONV(Variant::fromString(e.postNo), 1, 0) + u',' +
                        ADODB001::GF_ADDTCONV(Variant::fromString(e.adrs1), 1, 0) + u',' +
                        ADODB001::GF_ADDTCONV(Variant::fromString(e.adrs2), 1, 0) + u',' +
                        ADODB001::GF_ADDTCONV(Variant::fromString(e.adrs3), 1, 0) + u')';
        }
        QString sql = QStringLiteral("INSERT INTO T_POSTDIC VALUES ") + rows.join(u',');
        qint32 flag = 0;
        if (!db.GF_ADOSQEXE(sql, flag)) {
            error = QStringLiteral("郵便番号辞書を保存できませんでした。");
            return false;
        }
    }
    return true;
}

bool ReplacePostalDictionary(ADODB001& db, const std::vector<PostalEntry>& entries,
                             QString& error) {
    jetdb::Connection* connection = db.connection();
    if (!connection) {
        error = QStringLiteral("データベースが開かれていません。");
        return false;
    }
    if (!db.GF_ADOTRANS()) {
        error = QStringLiteral("トランザクションを開始できませんでした。");
        return false;
    }
    QString clear = QStringLiteral("DELETE * FROM T_POSTDIC");
    qint32 flag = 0;
    if (!db.GF_ADOSQEXE(clear, flag)) {
        error = QStringLiteral("郵便番号辞書を削除できませんでした。");
        db.GF_ADOROLBK();
        return false;
    }
    const bool inserted = connection->server() ? insertAllThroughSession(db, entries, error)
                                               : insertAll(connection->handle(), entries, error);
    if (!inserted) {
        db.GF_ADOROLBK();
        return false;
    }
    if (!db.GF_ADOCOMIT()) {
        error = QStringLiteral("郵便番号辞書を保存できませんでした。");
        return false;
    }
    return true;
}

} // namespace kvx
