// The kind of a grid cell and its limits: what it shows, what it accepts and how it is edited.
#pragma once

#include <QMetaType>
#include <QString>

namespace kvx {

enum class CellKind { Text, Number, Currency, CheckBox, Button, ComboBox };
// Half-width: input method off. Japanese: input method on.
enum class InputMode { HalfWidth, Japanese };

struct CellType {
    CellKind kind = CellKind::Text;
    int maxLength = 0; // text: characters, 0 = no limit
    InputMode inputMode = InputMode::Japanese;
    double minimum = 0; // number and currency
    double maximum = 0;
    int decimals = 0;
    bool thousandsSeparator = false;
    QString caption; // button
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    static CellType text(int maxLength = 0, InputMode mode = InputMode::Japanese);
    static CellType number(double minimum, double maximum, int decimals = 0,
                           bool thousandsSeparator = false);
    // Whole yen, shown with thousands separators.
    static CellType currency(double minimum = 0, double maximum = 9999999);
    static CellType checkBox(bool centred = true);
    static CellType button(const QString& caption);
    static CellType comboBox();

    bool isNumeric() const { return kind == CellKind::Number || kind == CellKind::Currency; }
    bool operator==(const CellType&) const = default;
};

} // namespace kvx

Q_DECLARE_METATYPE(kvx::CellType)
