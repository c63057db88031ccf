// A copy of a PDF with a mark on every page, such as "控え" on a receipt printed again, so the
// paper cannot pass for the original. The pages are drawn as images at print resolution.
#pragma once

#include <QString>

namespace kvx {

// Writes `target`: every page of `source` with `mark` in red at its top right, and `voidMark`,
// when given, in a wider box beneath it. False when the source cannot be read or the target
// written.
bool WriteStampedPdfCopy(const QString& source, const QString& target, const QString& mark,
                         const QString& voidMark = {});

} // namespace kvx
