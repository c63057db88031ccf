#include "schedule/calendar_window.h"

#include "forms/form_layout.h"
#include "forms/modal.h"
#include "grid/grid.h"
#include "rooms/room_rack_window.h"
#include "schedule/calendar_layout.h"
#include "schedule/calendar_month.h"
#include "schedule/day_sheet_window.h"
#include "schedule/month_picker_window.h"
#include "stays/stay_list_window.h"
#include "values/jet_date.h"
#include "zulcom/session_state.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

constexpr int kRowHeight = 20;
constexpr int kButtonColumnWidth = 56;
const QString kExpand = QStringLiteral("展開");
const QString kCollapse = QStringLiteral("縮小");

QColor colourOf(quint32 rgb) {
    return QColor::fromRgb(QRgb(rgb));
}

} // namespace

CalendarWindow::CalendarWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_SCDLDISP"));
    setWindowTitle(QStringLiteral("利用入力－日付選択"));

    LB_DATEXXXX = new QLabel(this);
    LB_DATEXXXX->setObjectName(QStringLiteral("LB_DATEXXXX"));
    SP_CALENDAR = new Grid(this);
    SP_CALENDAR->setObjectName(QStringLiteral("SP_CALENDAR"));
    SP_CALENDAR->setMaxCols(kCalendarCols);
    SP_CALENDAR->setMaxRows(kCalendarRows);
    SP_CALENDAR->setReadOnly(true);
    SP_CALENDAR->setColumnHeadersVisible(false);
    SP_CALENDAR->setRowHeadersVisible(false);
    SP_CALENDAR->setSpan(kTitleRow - 1, 0, 1, kCalendarCols); // the title over the whole width
    SP_CALENDAR->verticalHeader()->setDefaultSectionSize(kRowHeight);
    SP_CALENDAR->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    SP_CALENDAR->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    SP_CALENDAR->setColumnWidthAt(1, kButtonColumnWidth);
    CellType centred = CellType::text();
    centred.alignment = Qt::AlignCenter;
    SP_CALENDAR->setCellType(1, kTitleRow, centred);
    QFont titleFont = SP_CALENDAR->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    SP_CALENDAR->item(kTitleRow - 1, 0)->setFont(titleFont);
    static const char16_t* const kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    for (int col = 2; col <= kCalendarCols; ++col) {
        SP_CALENDAR->setCellType(col, kWeekdayRow, centred);
        SP_CALENDAR->SetText(col, kWeekdayRow, QString::fromUtf16(kWeekdays[col - 2]));
    }
    for (int band = 1; band <= kCalendarBands; ++band)
        SP_CALENDAR->setCellType(1, dayRowOfBand(band) + 1, CellType::button(kExpand));

    auto* dateRow = new QHBoxLayout;
    dateRow->addStretch();
    dateRow->addWidget(LB_DATEXXXX);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addWidget(SP_CALENDAR, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{0, QStringLiteral("当月(F1)")},
                         {1, QStringLiteral("前月(F2)")},
                         {2, QStringLiteral("翌月(F3)")},
                         {3, QStringLiteral("年月指定(F4)")},
                         {4, QStringLiteral("部屋割り表(F5)")},
                         {5, QStringLiteral("調理場連絡表(F6)")},
                         {6, QStringLiteral("到着・出発(F7)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(0), &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        showMonth(QDate(today.year(), today.month(), 1));
    });
    connect(functionButton(1), &QPushButton::clicked, this,
            [this] { showMonth(m_date.addMonths(-1)); });
    connect(functionButton(2), &QPushButton::clicked, this,
            [this] { showMonth(m_date.addMonths(1)); });
    connect(functionButton(3), &QPushButton::clicked, this, &CalendarWindow::pickMonth);
    connect(functionButton(4), &QPushButton::clicked, this, &CalendarWindow::openRoomRack);
    connect(functionButton(5), &QPushButton::clicked, this,
            [this] { PreviewDaySheet(this, DaySheet::Kitchen, cursorDay()); });
    connect(functionButton(6), &QPushButton::clicked, this,
            [this] { PreviewDaySheet(this, DaySheet::Arrivals, cursorDay()); });
    connect(SP_CALENDAR, &Grid::doubleClickedAt, this, &CalendarWindow::dayDoubleClicked);
    // The day under the cursor opens with Enter too.
    SP_CALENDAR->setEnterActivates(true);
    connect(SP_CALENDAR, &Grid::enterActivated, this, &CalendarWindow::dayDoubleClicked);
    connect(SP_CALENDAR, &Grid::buttonClicked, this, &CalendarWindow::toggleBand);

    CenterForm(*this);
    showMonth(QDate::currentDate());
    setWindowState(Qt::WindowMaximized);
}

void CalendarWindow::showMonth(QDate date) {
    m_date = date;
    LB_DATEXXXX->setText(date.toString(QStringLiteral("yyyy/MM/dd")));
    redrawMonth();
    // The day cursor starts on today when the month shows it, else on the 1st.
    const QDate today = QDate::currentDate();
    const QDate cursor = today.year() == date.year() && today.month() == date.month()
                             ? today
                             : QDate(date.year(), date.month(), 1);
    // The month opens from its title, weekday names and first week, wherever the cursor is
    // (a cursor set unscrolled, or the grid would scroll to it once shown).
    SP_CALENDAR->setAutoScroll(false);
    SP_CALENDAR->setActiveCell(columnOfDate(cursor), dayRowOfBand(bandOfDate(cursor)));
    SP_CALENDAR->setAutoScroll(true);
    SP_CALENDAR->scrollToTop();
}

void CalendarWindow::redrawMonth() {
    m_month = loadCalendarMonth(m_date);
    SP_CALENDAR->setUpdatesEnabled(false);
    clearCalendar();
    SP_CALENDAR->SetText(1, kTitleRow, monthTitle(m_date));
    drawMonth(m_month);
    SP_CALENDAR->setUpdatesEnabled(true);
}

void CalendarWindow::clearCalendar() {
    for (int band = 1; band <= kCalendarBands; ++band) {
        const int dayRow = dayRowOfBand(band);
        for (int col = 2; col <= kCalendarCols; ++col) {
            const quint32 colour = col == 2               ? kHolidayColour
                                   : col == kCalendarCols ? kSaturdayColour
                                                          : kWeekdayColour;
            for (int row = dayRow; row <= dayRow + kEntryRows; ++row) {
                SP_CALENDAR->SetText(col, row, QString());
                SP_CALENDAR->setBackColor(col, row, colourOf(colour));
                SP_CALENDAR->setForeColor(col, row, colourOf(kStayColour));
            }
        }
        for (int row = dayRow + kShownEntryRows + 1; row <= dayRow + kEntryRows; ++row)
            SP_CALENDAR->setRowHiddenAt(row, true);
        SP_CALENDAR->SetText(1, dayRow + 1, kExpand);
    }
}

void CalendarWindow::drawMonth(const CalendarMonth& month) {
    for (const CalendarDay& day : month.days) {
        const int dayRow = dayRowOfBand(day.band);
        SP_CALENDAR->SetText(day.column, dayRow, fullWidthDay(day.date.day()));
        for (int row = dayRow; row <= dayRow + kEntryRows; ++row)
            SP_CALENDAR->setBackColor(day.column, row, colourOf(day.background));
        for (int i = 0; i < day.lines.size(); ++i) {
            SP_CALENDAR->SetText(day.column, dayRow + 1 + i, day.lines[i].text);
            SP_CALENDAR->setForeColor(day.column, dayRow + 1 + i, colourOf(day.lines[i].colour));
        }
    }
    for (int band = 1; band <= kCalendarBands; ++band)
        showBandLines(band, false);
}

void CalendarWindow::showBandLines(int band, bool expanded) {
    const int row = dayRowOfBand(band) + kShownEntryRows;
    for (const CalendarDay& day : m_month.days) {
        if (day.band != band || day.stays <= kShownEntryRows)
            continue;
        const CalendarLine& line = day.lines.at(kShownEntryRows - 1);
        const QString hidden = u'他' + QString::number(day.stays - (kShownEntryRows - 1)) + u'件';
        SP_CALENDAR->SetText(day.column, row, expanded ? line.text : hidden);
        SP_CALENDAR->setForeColor(day.column, row, colourOf(expanded ? line.colour : kStayColour));
    }
}

void CalendarWindow::pickMonth() {
    MonthPickerWindow picker(this);
    showModal(picker);
    if (picker.chosenMonth() && *picker.chosenMonth() != m_date)
        showMonth(*picker.chosenMonth());
}

QDate CalendarWindow::dayAt(int col, int row) const {
    const int band = bandOfRow(row);
    if (band == 0 || col < 2)
        return {};
    const int day = dayFromFullWidth(SP_CALENDAR->GetText(col, dayRowOfBand(band)));
    if (day == 0)
        return {}; // outside the month
    return QDate(m_date.year(), m_date.month(), day);
}

void CalendarWindow::dayDoubleClicked(int col, int row) {
    const QDate day = dayAt(col, row);
    if (!day.isValid())
        return;
    int result = QDialog::Rejected;
    {
        StayListWindow list(day, this);
        result = showModal(list);
    }
    if (result == Changed)
        redrawMonth();
}

QDate CalendarWindow::cursorDay() const {
    // The day under the cursor, else the month's reference date.
    const QDate day = dayAt(SP_CALENDAR->activeCol(), SP_CALENDAR->activeRow());
    return day.isValid() ? day : m_date;
}

void CalendarWindow::openRoomRack() {
    int result = QDialog::Rejected;
    {
        RoomRackWindow rack(cursorDay(), this);
        result = showModal(rack);
    }
    if (result == Changed)
        redrawMonth();
}

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event) {
    // PageUp and PageDown turn the months; taken before the grid, which would otherwise also
    // move its cursor a page.
    if (watched == SP_CALENDAR && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                showMonth(m_date.addMonths(key->key() == Qt::Key_PageUp ? -1 : 1));
                return true;
            default:
                break;
            }
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

void CalendarWindow::toggleBand(int col, int row) {
    if (col != 1 || bandOfEntryRow(row) == 0)
        return;
    const bool show = SP_CALENDAR->isRowHiddenAt(row + kShownEntryRows);
    for (int r = row + kShownEntryRows; r < row + kEntryRows; ++r)
        SP_CALENDAR->setRowHiddenAt(r, !show);
    SP_CALENDAR->SetText(1, row, show ? kCollapse : kExpand);
    showBandLines(bandOfEntryRow(row), show);
}

} // namespace kvx
