// The room rack on paper: the chart as the window paints it, on A4 landscape pages one page
// wide, its rows split over as many pages as they need with the nights' header on each.
#pragma once

#include <QByteArray>
#include <QString>

namespace kvx {

struct RackPicture;

// The PDF of the chart under `title`; empty when it could not be drawn.
QByteArray rackPdf(const RackPicture& picture, const QString& title);

} // namespace kvx
