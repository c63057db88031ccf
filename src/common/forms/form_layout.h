// Placing a window on the screen and emptying its controls at start-up.
#pragma once

#include <QPointF>
#include <QSize>
#include <optional>

class QWidget;

namespace kvx {

// Window positions and sizes are reckoned in twips: 15 to a pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;
// Room left for the task bar below a centred window.
inline constexpr int kTaskBarTwips = 405;

// Top-left corner (twips) of a window centred on the screen above the task bar. A window
// larger than the screen gets a negative coordinate.
QPointF centeredTopLeftTwips(QSize screenTwips, QSize windowTwips);

// Sets the outer width and height when given (twips), then centres the window on its screen.
void CenterForm(QWidget& form, std::optional<int> widthTwips = {},
                std::optional<int> heightTwips = {});

// Empties the text boxes, the labels named "lbl…" and the combo boxes (their entries), in
// the window's control order; other controls stay as they are.
void ClearFormControls(QWidget& form);

} // namespace kvx
