// FR_SOKYAKUX 入湯税区分マスタ — the usage classes (rows with SUBID 0) and the bath-tax price
// bands (the rows of class 0) in one grid; F5 replaces the whole table with the grid's rows
// in one transaction. The grid has ten rows, more when the table holds more, so a save
// never drops a stored row.
#pragma once

#include "forms/function_key_form.h"
#include "masters/usage_class_rows.h"

class QLabel;

namespace kvx {

class Grid;

class UsageClassWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kGridRows = 10;

    // Places the window and loads the table.
    explicit UsageClassWindow(QWidget* parent = nullptr);

    Grid* grid() const { return SP_SOKYAKUX; }

private:
    void load();
    void save();
    QList<UsageClassRow> gridRows() const;

    QLabel* LB_NOTEXXXX;
    Grid* SP_SOKYAKUX;
};

} // namespace kvx
