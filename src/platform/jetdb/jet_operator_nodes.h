// The SQLite text of Jet's binary operators, given their translated operands.
#pragma once

#include "jetdb/jet_sql_node.h"
#include "jetdb/jet_sql_tokenizer.h"

namespace kvx::jetdb {

// "l op r" kept as an SQLite operator of binding strength `lvl`, with the operator's
// leading white space; operands are put in parentheses where SQLite would bind otherwise.
SqlNode binaryNode(const SqlNode& l, const Token& op, QStringView opText, const SqlNode& r, int lvl,
                   ValueKind kind);

// name(l, r).
SqlNode callNode(const QString& name, const SqlNode& l, const SqlNode& r, ValueKind kind);

// Jet's "+": SQLite "+" for two numbers, "||" for two texts, else kvx_add(l, r).
SqlNode jetPlus(const SqlNode& l, const Token& op, const SqlNode& r);

// Jet's "-": SQLite "-" for two numbers, else kvx_sub(l, r).
SqlNode jetMinus(const SqlNode& l, const Token& op, const SqlNode& r);

// Jet's "/": always a floating-point division.
SqlNode jetDivide(const SqlNode& l, const Token& op, const SqlNode& r, SqlTarget target);

// Jet's "&": Null reads as an empty text, numbers and dates as Jet writes them.
SqlNode jetConcat(const SqlNode& l, const SqlNode& r, SqlTarget target);

} // namespace kvx::jetdb
