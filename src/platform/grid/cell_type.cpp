/*
 * Builds each kind of cell from a default CellType, which is a text cell with the input method on,
 * and overrides only the fields that kind uses. Every kind but text turns the input method off.
 * Currency is made as a number cell with no decimals and with separators, then relabelled, so
 * isNumeric still holds for it.
 */
#include "grid/cell_type.h"

#include <algorithm>

namespace kvx {

CellType CellType::text(int maxLength, InputMode mode) {
    CellType t;
    t.maxLength = maxLength;
    t.inputMode = mode;
    return t;
}

CellType CellType::number(Currency minimum, Currency maximum, int decimals,
                          bool thousandsSeparator) {
    CellType t;
    t.kind = CellKind::Number;
    t.inputMode = InputMode::HalfWidth;
    t.minimum = minimum;
    t.maximum = maximum;
    // A request for 6 decimals becomes 4, and -1 becomes 0.
    t.decimals = std::clamp(decimals, 0, 4); // as many as money has
    t.thousandsSeparator = thousandsSeparator;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return t;
}

CellType CellType::currency(Currency minimum, Currency maximum) {
    CellType t = number(minimum, maximum, 0, true);
    t.kind = CellKind::Currency;
    return t;
}

CellType CellType::checkBox(bool centred) {
    CellType t;
    t.kind = CellKind::CheckBox;
    t.inputMode = InputMode::HalfWidth;
    t.alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    return t;
}

CellType CellType::button(const QString& caption) {
    CellType t;
    t.kind = CellKind::Button;
    t.inputMode = InputMode::HalfWidth;
    t.caption = caption;
    t.alignment = Qt::AlignCenter;
    return t;
}

CellType CellType::comboBox() {
    CellType t;
    t.kind = CellKind::ComboBox;
    t.inputMode = InputMode::HalfWidth;
    return t;
}

} // namespace kvx
