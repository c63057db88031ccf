// The header grid of the stay window (SP_RIYOINFX): one row of 19 columns, the three list
// pairs (a shown list of names, a hidden list of codes on the same entry), and the header
// read from and written into it.
#pragma once

#include "stays/stay_header.h"

#include <QObject>

namespace kvx {

class Grid;

class StayHeaderGrid : public QObject {
    Q_OBJECT
public:
    enum Column {
        ColGuestId = 1,
        ColKind,
        ColSurname,
        ColGivenName,
        ColTelephone,
        ColCheckIn,
        ColCheckOut,
        ColNights,
        ColAdults,
        ColChildren,
        ColUsageName,
        ColRoomName,
        ColArrival,
        ColTransport,
        ColPickup,
        ColStaffName,
        ColRoomId,
        ColUsageId,
        ColStaffId
    };
    static constexpr int kRow = 1;

    explicit StayHeaderGrid(Grid& grid);
    Grid& grid() const { return m_grid; }

    // The lists of the three pairs, nothing chosen; the transport and pick-up lists.
    void setRooms(const CodeList& rooms);
    void setStaff(const CodeList& staff);
    void setUsageClasses(const CodeList& classes);
    int usageClassCount() const;

    // Every cell but the lists' entries emptied; "新規" and the working date.
    void reset(QDate workDate);
    void show(const StayHeader& header);
    StayHeader header() const;

    QString text(int col) const;
    void setText(int col, const QString& text);

    // The hidden code list follows the chosen name (and the reverse for the usage class).
    void followPair(int col);
    void chooseUsageClass(int position);
    // A registered guest's name and telephone are kept in the guest register; here they
    // are shown only.
    void lockGuest(bool locked);

private:
    Grid& m_grid;
};

} // namespace kvx
