// The header grid of the stay window (SP_RIYOINFX): one row of 19 columns, the three list
// pairs (a shown list of names, a hidden list of codes on the same entry), and the header
// read from and written into it.
#pragma once

#include "ime/ime_read_capture.h"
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
    // The surname for a guest still to be entered, else the check-in date.
    int firstOpenColumn() const;

private:
    // A new guest's name readings are caught from the input method as the name cells are
    // typed, as the guest window does for its name fields.
    void nameEditorOpened(int col, QWidget* editor);
    void finishNameReading();
    void forgetNameReadings();
    QString nameReading(int col) const;

    Grid& m_grid;
    ImeReadCapture m_capture;
    int m_captureCol = 0; // the name cell being typed, 0 when none
    const QObject* m_captureEditor = nullptr;
    QString m_typing;      // readings of that cell's edit so far (half-width katakana)
    QString m_readings[2]; // surname, given name: the last edit that converted anything
};

} // namespace kvx
