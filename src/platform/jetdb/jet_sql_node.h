// A piece of translated SQL: its text, the white space that stood before it, what kind of
// value it yields as far as the text shows, and how loosely it binds in SQLite.
#pragma once

#include <QString>
#include <QStringView>

namespace kvx::jetdb {

enum class ValueKind { Unknown, Number, Text, Date };

// The database a translated statement is written for: the SQLite file or the PostgreSQL
// server, whose schema holds the same kvx_ functions under the same names.
enum class SqlTarget { Sqlite, Server };

// SQLite binding strength, tightest first; a child binding more loosely than its parent
// operator is put in parentheses.
namespace level {
constexpr int kPrimary = 0;
constexpr int kUnary = 1;
constexpr int kConcat = 2;
constexpr int kMultiply = 3;
constexpr int kAdd = 4;
constexpr int kLess = 7;
constexpr int kEqual = 8;
constexpr int kNot = 9;
constexpr int kAnd = 10;
constexpr int kOr = 11;
} // namespace level

struct SqlNode {
    QString lead;
    QString text;
    ValueKind kind = ValueKind::Unknown;
    int level = level::kPrimary;
};

// Appends, keeping a space where two pieces would otherwise fuse into a comment opener
// ("-" "-" or "/" "*"): Jet has no comments, SQLite does.
void appendSql(QString& out, QStringView piece);

// The node's text, in parentheses when it binds more loosely than `loosest`.
QString operandText(const SqlNode& node, int loosest);

} // namespace kvx::jetdb
