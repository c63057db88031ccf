#include "zulcom/day_colours.h"

namespace kvx {

QString colourName(quint32 rgb) {
    return u'#' + QString::number(rgb & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0');
}

} // namespace kvx
