// FR_MSTYOKUS 浴槽マスタ保守 — the inn's baths whose hygiene is logged: name, 循環式 or 掛け流し,
// how often the water is changed, the limits of free residual chlorine (0.4 to 1.0 mg/L
// unless the prefecture's rule says otherwise) and the measurements a day. F2 adds a bath,
// F5 stores every row after checking them all (the cursor put on the first cell at fault,
// nothing written). Baths are never deleted: their log refers to them.
#pragma once

#include "forms/function_key_form.h"

namespace kvx {

class Grid;

class BathWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit BathWindow(QWidget* parent = nullptr);

private:
    void loadGrid();
    void addRow();
    void save();

    Grid* SP_YOKUSOXX;
};

} // namespace kvx
