// The kind of a grid cell and its limits: what it shows, what it accepts and how it is edited.
#pragma once

#include "values/currency.h"

#include <QMetaType>
#include <QString>
#include <concepts>

namespace kvx {

enum class CellKind { Text, Number, Currency, CheckBox, Button, ComboBox };
// Half-width: input method off. Japanese: input method on.
enum class InputMode { HalfWidth, Japanese };

struct CellType {
    CellKind kind = CellKind::Text;
    int maxLength = 0; // text: characters, 0 = no limit
    InputMode inputMode = InputMode::Japanese;
    // Number and currency: the limits of what is typed (none when maximum <= minimum), exact
    // as money is; decimals at most four.
    Currency minimum;
    Currency maximum;
    int decimals = 0;
    bool thousandsSeparator = false;
    QString caption; // button
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    static CellType text(int maxLength = 0, InputMode mode = InputMode::Japanese);
    static CellType number(Currency minimum, Currency maximum, int decimals = 0,
                           bool thousandsSeparator = false);
    // Whole limits as plain integers; a limit with a fraction is given as Currency, so that
    // 99.99 is never a double.
    template <std::integral Low, std::integral High>
    static CellType number(Low minimum, High maximum, int decimals = 0,
                           bool thousandsSeparator = false) {
        return number(Currency::fromYen(minimum), Currency::fromYen(maximum), decimals,
                      thousandsSeparator);
    }
    // Whole yen, shown with thousands separators.
    static CellType currency(Currency minimum = Currency(),
                             Currency maximum = Currency::fromYen(9999999));
    template <std::integral Low, std::integral High>
    static CellType currency(Low minimum, High maximum) {
        return currency(Currency::fromYen(minimum), Currency::fromYen(maximum));
    }
    static CellType checkBox(bool centred = true);
    static CellType button(const QString& caption);
    static CellType comboBox();

    bool isNumeric() const { return kind == CellKind::Number || kind == CellKind::Currency; }
    bool operator==(const CellType&) const = default;
};

} // namespace kvx

Q_DECLARE_METATYPE(kvx::CellType)
