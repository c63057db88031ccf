// Pieces shared by the date and number Format patterns.
#pragma once

#include <QString>
#include <QStringView>

namespace kvx::jetdb {

// A literal at pattern[i], written "..." or \x: fills `literal` and returns the index after
// it; returns i when none starts there.
qsizetype formatLiteralAt(QStringView pattern, qsizetype i, QString& literal);

} // namespace kvx::jetdb
