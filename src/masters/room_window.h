// FR_MSTROOMX 部屋マスタ保守 — the rooms of T_KVX_ROOM that stays name by ID. F2 adds a row,
// F3 deletes the selected room at once, F5 rewrites the table from the grid; F12 closes
// without asking.
#pragma once

#include "forms/function_key_form.h"

namespace kvx {

class Grid;

class RoomWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit RoomWindow(QWidget* parent = nullptr);

private:
    enum Column { Id = 1, Name, Size, Capacity, Memo };

    void loadGrid();
    void addRow();
    void deleteRow();
    void save();

    Grid* SP_ROOMXXXX;
};

} // namespace kvx
