// FR_RIYOULST 利用データ編集（一覧） — the stays covering the day it is given, with
// their receipt state; settled stays only while CK_ZUMIDISP is on. F1 enters a new stay,
// F2 (or a double-click) edits the chosen stay and F4 deletes it in the stay window, which
// is given the one stay and the date. The list reloads when the stay
// window changed data, and closes changed itself, so the calendar redraws in turn. F8 issues
// the receipts of every stay that checks out on the date.
#pragma once

#include "forms/function_key_form.h"
#include "forms/record_mode.h"
#include "keys/stay_key.h"
#include "stays/stay_list_rows.h"

#include <QList>
#include <optional>

class QCheckBox;
class QLabel;

namespace kvx {

class Grid;

class StayListWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit StayListWindow(const QDate& day, QWidget* parent = nullptr);

    // The stays loaded, in grid row order (settled ones too, hidden or not).
    const QDate& day() const { return m_day; }
    const QList<StayListRow>& stays() const { return m_stays; }

private:
    enum Column {
        Unused = 1,
        GuestId,
        Name,
        CheckIn,
        CheckOut,
        Nights,
        Adults,
        Children,
        Arrival,
        Transport,
        PickUp,
        Receipts,
        Room,
        RegisterMark
    };

    void LoadStayList();
    // The row chosen for F2/F4: the active row when it is a visible data row, else 0.
    int chosenRow() const;
    void openChosenStay(int row, RecordMode mode);
    void openStayWindow(const std::optional<StayKey>& stay, RecordMode mode);
    // All open receipts of the stays checking out on the working date, each paid in full by
    // the one method asked for (FR_PRRYOSYU, Enter = 現金): rendered in one run, kept as one
    // PDF, printed as one job and marked in one transaction, all or none. False when nothing
    // was issued.
    bool PrintAllReceipts();

    QLabel* LB_RIYODATE;
    QCheckBox* CK_ZUMIDISP;
    Grid* SP_RIYOLIST;
    QDate m_day;
    QList<StayListRow> m_stays;
};

} // namespace kvx
