// FR_SYUKUZEI 宿泊税マスタ — the 宿泊税 rules of every place with their effective dates and
// price tiers, the places whose tax this inn collects, and whether the town exempts day use
// from the bath tax. F3 copies in the starting places not yet in the grid; F5 replaces the
// rules, the places in force and the setting in one transaction.
#pragma once

#include "forms/function_key_form.h"
#include "masters/lodging_tax_rows.h"

class QCheckBox;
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

    // Appends the starting places whose authority the grid does not hold yet.
    void copyStartingPlaces();
    void save();

private:
    void load();
    void showRows(const QList<LodgingTaxRow>& rows);
    QList<LodgingTaxRow> gridRows() const;
    // The list of authorities follows the grid's codes; ticks are kept by code.
    void refreshAuthorities(const QStringList& inForce);
    QStringList checkedAuthorities() const;

    Grid* SP_SYUKUZEI;
    QListWidget* LS_SYUKUUSE;
    QCheckBox* CK_HIGAERIX;
};

} // namespace kvx
