// FR_SCDLDISP 利用入力－日付選択 — the month calendar from which the front desk picks its day.
// Every day shows the stays of its night (blue with pick-up), Sundays and holidays pink,
// Saturdays light cyan. F1 this month, F2/F3 the month before/after (the day kept where
// the month has it), F4 any month, PageUp/PageDown too; a double-click anywhere in a day, or
// Enter on it (the day cursor starts on today), opens
// its stay list (FR_RIYOULST); when that changed data the month is drawn again. Each band shows
// five stay lines, the fifth saying "他N件" when more are hidden; its button shows all ten.
// F5 opens the room rack (FR_HEYAWARI) from the day under the cursor.
#pragma once

#include "forms/function_key_form.h"
#include "schedule/calendar_month.h"

#include <QDate>

class QLabel;

namespace kvx {

class Grid;

class CalendarWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget* parent = nullptr);

    // The reference date of the month shown (LB_DATEXXXX).
    QDate shownDate() const { return m_date; }
    // Shows the month of the date, which becomes the reference date; bands collapsed.
    void showMonth(QDate date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearCalendar();
    void drawMonth(const CalendarMonth& month);
    void redrawMonth();
    void pickMonth();
    // The date of a day's cell (its number or a stay line); invalid elsewhere.
    QDate dayAt(int col, int row) const;
    // The day under the cursor, else the month's reference date.
    QDate cursorDay() const;
    void dayDoubleClicked(int col, int row);
    void openRoomRack();
    void toggleBand(int col, int row);
    // The last line a collapsed day shows tells how many more it hides ("他N件").
    void showBandLines(int band, bool expanded);

    QLabel* LB_DATEXXXX;
    Grid* SP_CALENDAR;
    QDate m_date;
    CalendarMonth m_month;
};

} // namespace kvx
