// FR_SYUKUZEI 宿泊税マスタ — the 宿泊税 rules of every place with their effective dates and
// price tiers, the places whose tax this inn collects, and whether the town exempts day use
// from the bath tax. F3 copies in the listed places (built in or taken in from a file) not yet
// in the grid; below the grid the source of the current row's place; F5 replaces the rules,
// the places in force and the setting in one transaction.
#pragma once

#include "billing/lodging_tax_places.h"
#include "forms/function_key_form.h"
#include "masters/lodging_tax_rows.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace kvx {

class Grid;

class LodgingTaxWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kCopyKey = 2;
    static constexpr int kSaveKey = 4;

    // Places the window and loads the tables.
    explicit LodgingTaxWindow(QWidget* parent = nullptr);

    Grid* grid() const { return SP_SYUKUZEI; }
    QListWidget* authorities() const { return LS_SYUKUUSE; }
    QCheckBox* dayUseBathTaxFree() const { return CK_HIGAERIX; }
    QLabel* source() const { return LB_SYUTEN; }

    // Appends the listed places whose authority the grid does not hold yet.
    void copyStartingPlaces();
    void save();

private:
    void load();
    void showRows(const QList<LodgingTaxRow>& rows);
    QList<LodgingTaxRow> gridRows() const;
    // The list of authorities follows the grid's codes; ticks are kept by code.
    void refreshAuthorities(const QStringList& inForce);
    QStringList checkedAuthorities() const;
    // Where the figures of the place on `row` come from, as the list gives it.
    void showSource(int row);

    Grid* SP_SYUKUZEI;
    QListWidget* LS_SYUKUUSE;
    QCheckBox* CK_HIGAERIX;
    QLabel* LB_SYUTEN;
    QList<ListedLodgingTax> m_list;
};

} // namespace kvx
