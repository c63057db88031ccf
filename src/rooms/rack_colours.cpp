#include "rooms/rack_colours.h"

namespace kvx {

StatusMark statusMark(const QString& status) {
    if (status == u"清掃済")
        return {QStringLiteral("済"), 0xC6EFCE, 0x548235};
    if (status == u"未清掃")
        return {QStringLiteral("未"), 0xFFC7CE, 0xC00000};
    if (status == u"点検待ち")
        return {QStringLiteral("検"), 0xFFEB9C, 0xBF8F00};
    if (status == u"使用停止")
        return {QStringLiteral("停"), kStoppedColour, 0x404040};
    return {};
}

quint32 washedColour(quint32 rgb) {
    // A quarter of the colour on white.
    const auto wash = [](quint32 channel) { return 255 - (255 - channel) / 4; };
    return wash(rgb >> 16 & 0xFF) << 16 | wash(rgb >> 8 & 0xFF) << 8 | wash(rgb & 0xFF);
}

} // namespace kvx
