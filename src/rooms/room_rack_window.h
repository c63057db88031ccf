// FR_HEYAWARI 部屋割り表 — the house by room and night. Rooms in master order against 14
// nights from a date (F4: the whole month), the lane of nights without a room above them.
// Worked by keys: arrows move the night cursor; Enter opens the stay under it (FR_RIYOMEIS);
// F5 takes the stay up (F6: its nights from the cursor's on), arrows carry it, Enter or F5
// drops it — a taken night refuses naming the other guest, a stay over the same nights is
// offered a swap, a room too small asks; Delete or F8 sends the nights to the lane; Esc puts
// a carried stay back. F7 sets the room's status; F1 today, F2/F3 a week, PageUp/PageDown a
// page. The mouse drags a bar (with Shift: from the night it took). Each drop is one write
// of the core; a move another terminal beat is told and the chart is read again.
#pragma once

#include "forms/function_key_form.h"
#include "rooms/room_rack.h"

#include <QDate>
#include <functional>
#include <optional>

class QLabel;

namespace kvx {

class RoomRackView;

class RoomRackWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kTodayKey = 0;
    static constexpr int kWeekBackKey = 1;
    static constexpr int kWeekOnKey = 2;
    static constexpr int kMonthKey = 3;
    static constexpr int kPickUpKey = 4;
    static constexpr int kPickUpFromKey = 5;
    static constexpr int kStatusKey = 6;
    static constexpr int kLaneKey = 7;
    static constexpr int kOpenKey = 8;
    static constexpr int kCleaningKey = 9;
    static constexpr int kPrintKey = 10;
    static constexpr int kNights = 14;

    // The chart starts at `from` (today when not valid), the cursor on it.
    explicit RoomRackWindow(QDate from = {}, QWidget* parent = nullptr);

    QDate firstNight() const { return m_first; }
    int nights() const { return m_days; }
    RoomRackView* view() const { return SP_HEYAWARI; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Carry {
        StayKey stay;
        QDate fromNight; // invalid: all the nights
        bool byMouse = false;
    };

    void showNights(QDate first, int days);
    // Reads the chart again: whole, or after a move only `changedRooms` and the lane.
    void reload(const std::optional<QSet<QString>>& changedRooms = std::nullopt);
    void toggleMonth();
    void page(int direction);
    void updateKeys();
    // The 客室清掃表 of the cursor's night, and the chart as shown, in the print preview.
    void printCleaningSheet();
    void printChart();

    // The stay under the cursor taken up, all its nights or those from the cursor's on.
    void pickUp(bool fromCursorNight, bool byMouse = false);
    void carryTo(int row);
    void drop();
    void putBack();
    void sendToLane();
    void openStay();
    void setStatus();

    // Runs a move, asking first when the party is larger than the room; an answer No comes
    // back as a refusal without a message.
    RackResult withCapacity(const std::function<RackResult(Capacity)>& move);
    // Tells what a move did: written or beaten by another terminal, the chart is read again;
    // refused, the clerk is told and a stay carried by keys stays carried.
    void finishMove(const RackResult& result);
    QDate nightOfColumn(int column) const { return m_first.addDays(column); }

    QLabel* LB_DATEXXXX;
    QLabel* LB_CARRYXXX;
    RoomRackView* SP_HEYAWARI;
    QDate m_first;
    int m_days = kNights;
    bool m_month = false;
    std::optional<Carry> m_carry;
    std::optional<RoomRack> m_rack; // as last read
};

} // namespace kvx
