// FR_HOLIDAYX 祝日マスタ保守 — the holidays of one fiscal year (April to March) in
// T_KVX_HOLIDAY, which the reservation calendar marks. The grid is edited by hand, copied
// from the previous fiscal year (F4) or filled with the national holidays (F6); F5 replaces
// the stored year. Leaving unsaved edits (F12, another year) asks first.
#pragma once

#include "forms/function_key_form.h"
#include "masters/holiday_rows.h"

class QComboBox;
class QLabel;

namespace kvx {

class Grid;

class HolidayWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kFirstYear = 2008;
    static constexpr int kLastYear = 2099;

    explicit HolidayWindow(QWidget* parent = nullptr);

    bool isEdited() const { return m_edited; }
    // The fiscal year shown in the grid; 0 before one is chosen.
    int shownYear() const { return m_year; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Column { Day = 1, Name };

    void yearChosen(int index);
    // Fills the grid from the rows of T_KVX_HOLIDAY of the fiscal year.
    void loadGrid(int fiscalYear);
    void fillGrid(const QList<NationalHoliday>& days);
    void addRow();
    void deleteRow();
    void copyPreviousYear();
    void fillNationalHolidays();
    // The F5 save of the year shown; `tellSuccess` false when the question before leaving
    // the edits tells it instead.
    bool save(bool tellSuccess);
    QList<HolidayRow> gridRows() const;
    bool yearChosenOrTell();

    QLabel* LB_NENDOXXX;
    QComboBox* CB_NENDOXXX;
    Grid* SP_HOLIDAYX;
    int m_year = 0;
    int m_yearIndex = -1;
    bool m_edited = false;
};

} // namespace kvx
