#include "stays/stay_header_grid.h"

#include "forms/grid_columns.h"
#include "grid/grid.h"
#include "ime/kana_width.h"

namespace kvx {

namespace {

const QString kNewGuest = QStringLiteral("新規");
const QString kRepeatGuest = QStringLiteral("リピータ");

QList<GridColumn> headerColumns() {
    return {
        {QString(), CellType::text(6), 40},
        {QStringLiteral("種別"), CellType::text(), 56},
        {QStringLiteral("宿泊者（姓）"), CellType::text(15), 100},
        {QStringLiteral("宿泊者（名）"), CellType::text(15), 90},
        {QStringLiteral("電話番号"), CellType::text(20, InputMode::HalfWidth), 104},
        {QStringLiteral("チェックイン日"), CellType::text(10, InputMode::HalfWidth), 98},
        {QStringLiteral("チェックアウト日"), CellType::text(10, InputMode::HalfWidth), 110},
        {QStringLiteral("泊数"), CellType::number(0, 999), 44},
        {QStringLiteral("大人人数"), CellType::number(0, 999), 64},
        {QStringLiteral("子供人数"), CellType::number(0, 999), 64},
        {QStringLiteral("利用区分"), CellType::comboBox(), 104},
        {QStringLiteral("部屋"), CellType::comboBox(), 86},
        {QStringLiteral("入込"), CellType::text(25), 90},
        {QStringLiteral("交通手段"), CellType::comboBox(), 72},
        {QStringLiteral("送迎"), CellType::comboBox(), 56},
        {QStringLiteral("担当"), CellType::comboBox(), 92},
        {QString(), CellType::comboBox(), 40},
        {QString(), CellType::comboBox(), 40},
        {QString(), CellType::comboBox(), 40},
    };
}

void setPair(Grid& grid, int codeCol, int nameCol, const CodeList& list) {
    grid.setComboList(codeCol, StayHeaderGrid::kRow, list.codes.join(u'\t'));
    grid.setComboList(nameCol, StayHeaderGrid::kRow, list.names.join(u'\t'));
}

} // namespace

StayHeaderGrid::StayHeaderGrid(Grid& grid) : QObject(&grid), m_grid(grid) {
    grid.setObjectName(QStringLiteral("SP_RIYOINFX"));
    defineColumns(grid, headerColumns());
    grid.setMaxRows(1);
    grid.setRowHeadersVisible(false);
    for (int col : {ColGuestId, ColRoomId, ColUsageId, ColStaffId})
        grid.setColumnHiddenAt(col, true);
    grid.setLocked(ColKind, kRow, true);
    grid.setEntryWalk(true);
    grid.setComboList(ColTransport, kRow, TransportNames().join(u'\t'));
    grid.setComboList(ColPickup, kRow, PickupNames().join(u'\t'));
    connect(&grid, &Grid::editorOpenedAt, this,
            [this](int col, int, QWidget* editor) { nameEditorOpened(col, editor); });
}

void StayHeaderGrid::nameEditorOpened(int col, QWidget* editor) {
    finishNameReading();
    if (col != ColSurname && col != ColGivenName)
        return;
    m_captureCol = col;
    m_captureEditor = editor;
    m_capture.start(editor, m_typing);
    // A closed editor goes later, maybe after the next cell's editor opened.
    connect(editor, &QObject::destroyed, this, [this](QObject* gone) {
        if (gone == m_captureEditor)
            finishNameReading();
    });
}

void StayHeaderGrid::finishNameReading() {
    if (m_captureCol == 0)
        return;
    m_readings[m_captureCol - ColSurname] = nameReading(m_captureCol);
    m_captureCol = 0;
    m_captureEditor = nullptr;
    m_capture.stop();
    m_typing.clear();
}

QString StayHeaderGrid::nameReading(int col) const {
    // Retyping a name with a conversion replaces its reading; an emptied name has none.
    if (text(col).trimmed().isEmpty())
        return {};
    if (col == m_captureCol && !m_typing.isEmpty())
        return m_typing;
    return m_readings[col - ColSurname];
}

void StayHeaderGrid::setRooms(const CodeList& rooms) {
    setPair(m_grid, ColRoomId, ColRoomName, rooms);
}

void StayHeaderGrid::setStaff(const CodeList& staff) {
    setPair(m_grid, ColStaffId, ColStaffName, staff);
}

void StayHeaderGrid::setUsageClasses(const CodeList& classes) {
    setPair(m_grid, ColUsageId, ColUsageName, classes);
    m_grid.setLocked(ColUsageName, kRow, classes.codes.size() == 1);
}

int StayHeaderGrid::usageClassCount() const {
    return int(m_grid.comboList(ColUsageId, kRow).size());
}

void StayHeaderGrid::reset(QDate workDate) {
    for (int col = ColGuestId; col <= ColStaffId; ++col) {
        if (m_grid.cellType(col, kRow).kind == CellKind::ComboBox)
            m_grid.setTypeComboBoxCurSel(col, kRow, -1);
        else
            m_grid.SetText(col, kRow, QString());
    }
    m_grid.SetText(ColKind, kRow, kNewGuest);
    m_grid.SetText(ColCheckIn, kRow, workDate.toString(QStringLiteral("yyyy/MM/dd")));
    lockGuest(false);
    forgetNameReadings();
}

void StayHeaderGrid::forgetNameReadings() {
    finishNameReading();
    m_readings[0].clear();
    m_readings[1].clear();
}

void StayHeaderGrid::show(const StayHeader& h) {
    forgetNameReadings();
    m_grid.SetText(ColGuestId, kRow, h.guestId);
    m_grid.SetText(ColKind, kRow, h.repeatGuest ? kRepeatGuest : kNewGuest);
    m_grid.SetText(ColSurname, kRow, h.surname);
    m_grid.SetText(ColGivenName, kRow, h.givenName);
    m_grid.SetText(ColTelephone, kRow, h.telephone);
    m_grid.SetText(ColCheckIn, kRow, h.checkIn);
    m_grid.SetText(ColCheckOut, kRow, h.checkOut);
    const QDate in = ParseEntryDate(h.checkIn);
    const QDate out = ParseEntryDate(h.checkOut);
    m_grid.SetText(ColNights, kRow,
                   in.isValid() && out.isValid() ? QString::number(in.daysTo(out)) : QString());
    m_grid.SetText(ColAdults, kRow, h.adults);
    m_grid.SetText(ColChildren, kRow, h.children);
    m_grid.SetText(ColUsageId, kRow, h.usageClassId);
    followPair(ColUsageId);
    m_grid.SetText(ColRoomId, kRow, h.roomId);
    m_grid.setTypeComboBoxCurSel(ColRoomName, kRow, m_grid.TypeComboBoxCurSel(ColRoomId, kRow));
    m_grid.SetText(ColArrival, kRow, h.arrival);
    m_grid.setTypeComboBoxCurSel(ColTransport, kRow, h.transport);
    m_grid.setTypeComboBoxCurSel(ColPickup, kRow, h.pickup);
    m_grid.SetText(ColStaffId, kRow, h.staffName);
    m_grid.setTypeComboBoxCurSel(ColStaffName, kRow, m_grid.TypeComboBoxCurSel(ColStaffId, kRow));
    lockGuest(!h.guestId.isEmpty());
}

StayHeader StayHeaderGrid::header() const {
    StayHeader h;
    h.guestId = text(ColGuestId);
    h.repeatGuest = text(ColKind) == kRepeatGuest;
    h.surname = text(ColSurname);
    h.givenName = text(ColGivenName);
    h.telephone = text(ColTelephone);
    h.checkIn = text(ColCheckIn);
    h.checkOut = text(ColCheckOut);
    h.adults = text(ColAdults);
    h.children = text(ColChildren);
    // The codes are taken from the shown names' positions, as the save copies them.
    const auto code = [this](int nameCol, int codeCol) {
        const int position = m_grid.TypeComboBoxCurSel(nameCol, kRow);
        const QStringList codes = m_grid.comboList(codeCol, kRow);
        return position >= 0 && position < codes.size() ? codes.at(position) : QString();
    };
    h.usageClassId = code(ColUsageName, ColUsageId);
    h.roomId = code(ColRoomName, ColRoomId);
    h.staffName = code(ColStaffName, ColStaffId);
    h.arrival = text(ColArrival);
    h.transport = m_grid.TypeComboBoxCurSel(ColTransport, kRow);
    h.pickup = m_grid.TypeComboBoxCurSel(ColPickup, kRow);
    if (h.guestId.isEmpty())
        h.reading = toFullWidth(nameReading(ColSurname) + nameReading(ColGivenName));
    return h;
}

QString StayHeaderGrid::text(int col) const {
    return m_grid.GetText(col, kRow);
}

void StayHeaderGrid::setText(int col, const QString& text) {
    m_grid.SetText(col, kRow, text);
}

void StayHeaderGrid::followPair(int col) {
    static const QList<std::pair<int, int>> pairs = {{ColUsageName, ColUsageId},
                                                     {ColUsageId, ColUsageName},
                                                     {ColRoomName, ColRoomId},
                                                     {ColStaffName, ColStaffId}};
    for (const auto& [from, to] : pairs) {
        if (from == col)
            m_grid.setTypeComboBoxCurSel(to, kRow, m_grid.TypeComboBoxCurSel(from, kRow));
    }
}

void StayHeaderGrid::chooseUsageClass(int position) {
    m_grid.setTypeComboBoxCurSel(ColUsageName, kRow, position);
    m_grid.setTypeComboBoxCurSel(ColUsageId, kRow, position);
}

int StayHeaderGrid::firstOpenColumn() const {
    return m_grid.isLocked(ColSurname, kRow) ? ColCheckIn : ColSurname;
}

void StayHeaderGrid::lockGuest(bool locked) {
    for (int col : {ColSurname, ColGivenName, ColTelephone})
        m_grid.setLocked(col, kRow, locked);
}

} // namespace kvx
