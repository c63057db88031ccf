/*
 * Shows the holidays of one fiscal year, picked in a year combo, in a two-column grid. The clerk
 * can add or delete rows, copy the previous year, fill in computed national holidays and save.
 * m_year, m_yearIndex and m_edited link these steps: each action needs a chosen year, and each
 * grid change sets m_edited. Switching the year or closing while m_edited is set first offers
 * save(false). Saving checks the rows, runs the delete-and-insert statements in one
 * SaveTransaction, and clears m_edited only after the commit.
 */
#include "masters/holiday_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "masters/edit_guard.h"
#include "masters/holiday_rows.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvx {

namespace {

constexpr int kNameLength = 50; // HOLNAME

void tellNoYear() {
    showInputError(QStringLiteral("年度が未選択です。"));
}

} // namespace

HolidayWindow::HolidayWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_HOLIDAYX"));
    setWindowTitle(QStringLiteral("祝日マスタ保守"));

    LB_NENDOXXX = new QLabel(QStringLiteral("年度"), this);
    LB_NENDOXXX->setObjectName(QStringLiteral("LB_NENDOXXX"));
    CB_NENDOXXX = new QComboBox(this);
    CB_NENDOXXX->setObjectName(QStringLiteral("CB_NENDOXXX"));
    LB_NENDOXXX->setBuddy(CB_NENDOXXX);
    SP_HOLIDAYX = new Grid(this);
    SP_HOLIDAYX->setObjectName(QStringLiteral("SP_HOLIDAYX"));
    // The day column takes five half-width characters, exactly "mm/dd". The name column is limited
    // to kNameLength.
    defineColumns(*SP_HOLIDAYX,
                  {{QStringLiteral("年月日"), CellType::text(5, InputMode::HalfWidth), 90},
                   {QStringLiteral("祝日名称"), CellType::text(kNameLength), 260}});

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(LB_NENDOXXX);
    yearRow->addWidget(CB_NENDOXXX);
    yearRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(SP_HOLIDAYX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {2, QStringLiteral("行削除(F3)")},
                         {3, QStringLiteral("前年度複写(F4)")},
                         {4, QStringLiteral("保存(F5)")},
                         {5, QStringLiteral("祝日自動設定(F6)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &HolidayWindow::addRow);
    connect(functionButton(2), &QPushButton::clicked, this, &HolidayWindow::deleteRow);
    connect(functionButton(3), &QPushButton::clicked, this, &HolidayWindow::copyPreviousYear);
    // Only F5 passes true; the save offered before leaving edits reports through its own question
    // instead.
    connect(functionButton(4), &QPushButton::clicked, this, [this] {
        if (yearChosenOrTell())
            save(true);
    });
    connect(functionButton(5), &QPushButton::clicked, this, &HolidayWindow::fillNationalHolidays);
    // Any typed change marks the year as edited. F3, F4 and F6 set the flag themselves, because
    // they change the grid without typing.
    connect(SP_HOLIDAYX, &Grid::textChanged, this, [this] { m_edited = true; });

    CenterForm(*this);
    // The years are filled in and the index is cleared to -1 before the signal is connected.
    // Filling the combo therefore never calls yearChosen, and no grid shows until a year is
    // picked.
    for (int year = kFirstYear; year <= kLastYear; ++year)
        CB_NENDOXXX->addItem(QString::number(year), year);
    CB_NENDOXXX->setCurrentIndex(-1);
    connect(CB_NENDOXXX, &QComboBox::currentIndexChanged, this, &HolidayWindow::yearChosen);
    SP_HOLIDAYX->hide();
    setWindowState(Qt::WindowMaximized);
}

bool HolidayWindow::yearChosenOrTell() {
    if (m_year == 0)
        tellNoYear();
    return m_year != 0;
}

void HolidayWindow::yearChosen(int index) {
    // A repeated choice of the shown year does nothing, so it never asks about the edits.
    if (index == m_yearIndex)
        return;
    // The edits belong to the year shown: they are saved under it, or the choice is undone.
    if (m_edited && !ConfirmLeavingEdits([this] { return save(false); })) {
        // Blocking signals keeps the restored index from re-entering yearChosen and asking a
        // second time.
        const QSignalBlocker blocker(CB_NENDOXXX);
        CB_NENDOXXX->setCurrentIndex(m_yearIndex);
        return;
    }
    m_edited = false;
    m_yearIndex = index;
    // Index -1 (no selection) maps to year 0, which hides the grid.
    m_year = index >= 0 ? CB_NENDOXXX->itemData(index).toInt() : 0;
    if (m_year == 0) {
        SP_HOLIDAYX->hide();
        return;
    }
    loadGrid(m_year);
    SP_HOLIDAYX->show();
}

void HolidayWindow::loadGrid(int fiscalYear) {
    const std::optional<QList<NationalHoliday>> days = storedHolidays(fiscalYear);
    // A failed read shows an empty grid; the session has already told the user why.
    fillGrid(days.value_or(QList<NationalHoliday>()));
}

void HolidayWindow::fillGrid(const QList<NationalHoliday>& days) {
    SP_HOLIDAYX->setMaxRows(0);
    // The grid is resized to exactly the number of holidays. In the loop, grid rows are 1-based
    // while the list is 0-based.
    SP_HOLIDAYX->setMaxRows(int(days.size())); // every holiday, however many
    for (int row = 1; row <= days.size(); ++row) {
        const NationalHoliday& day = days.at(row - 1);
        SetCellText(*SP_HOLIDAYX, Day, row, day.date.toString(QStringLiteral("MM/dd")));
        SetCellText(*SP_HOLIDAYX, Name, row, day.name);
    }
}

void HolidayWindow::addRow() {
    if (m_year == 0)
        return;
    // New rows always go after the last one, whatever cell is active.
    const int row = SP_HOLIDAYX->MaxRows() + 1;
    InsertGridRow(*SP_HOLIDAYX, row, 1);
    SP_HOLIDAYX->setFocus();
    SP_HOLIDAYX->setActiveCell(Day, row);
}

void HolidayWindow::deleteRow() {
    const int row = SP_HOLIDAYX->activeRow();
    // Row 0 or a row past the end means no data row is active.
    if (m_year == 0 || row < 1 || row > SP_HOLIDAYX->MaxRows())
        return;
    // The preselected button is Cancel, so pressing Enter keeps the row.
    if (showMessage(QStringLiteral("編集中の行を削除してもよろしいですか？"), MsgButtons::OkCancel,
                    MsgIcon::Information, SYSTEM_TITLE, kCancelPreselected) != MsgResult::Ok)
        return;
    DeleteGridRow(*SP_HOLIDAYX, row, 1);
    m_edited = true; // the row goes from the table only with the next save
}

void HolidayWindow::copyPreviousYear() {
    if (!yearChosenOrTell())
        return;
    if (showMessage(QStringLiteral("前年度の祝日データをコピーしますか？"), MsgButtons::OkCancel,
                    MsgIcon::Information) != MsgResult::Ok)
        return;
    // nullopt means the read failed and the user has been told, so this returns silently. An empty
    // list means the previous year has no rows.
    const std::optional<QList<NationalHoliday>> days = storedHolidays(m_year - 1);
    if (!days)
        return;
    if (days->isEmpty()) {
        showInputError(QStringLiteral("前年度のデータが存在しません。"));
        return;
    }
    // The shown grid is overwritten, but the table changes only on the next F5.
    fillGrid(*days);
    m_edited = true;
}

void HolidayWindow::fillNationalHolidays() {
    if (!yearChosenOrTell())
        return;
    const std::optional<QList<NationalHoliday>> days = NationalHolidaysOfFiscalYear(m_year);
    // NationalHolidaysOfFiscalYear cannot compute years past kLastHolidayYear. That limit is
    // checked before the question, so the clerk is not asked about something that cannot be done.
    if (!days) {
        showMessage(
            QStringLiteral("祝日を計算できるのは%1年までのため、%2年度は自動設定できません。")
                .arg(kLastHolidayYear)
                .arg(m_year),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (showMessage(QStringLiteral("祝日データを自動設定しますか？"), MsgButtons::OkCancel,
                    MsgIcon::Information) != MsgResult::Ok)
        return;
    fillGrid(*days);
    m_edited = true;
}

QList<HolidayRow> HolidayWindow::gridRows() const {
    QList<HolidayRow> rows;
    // Every grid row is read, blank ones included. A blank added row therefore makes
    // holidaySaveProblem report it instead of being skipped.
    for (int row = 1; row <= SP_HOLIDAYX->MaxRows(); ++row)
        rows.append({GetCellText(*SP_HOLIDAYX, Day, row), GetCellText(*SP_HOLIDAYX, Name, row)});
    return rows;
}

bool HolidayWindow::save(bool tellSuccess) {
    if (!confirmSave())
        return false;
    const QList<HolidayRow> rows = gridRows();
    // Checks come before any database work, so a bad row leaves the stored year untouched.
    if (const QString problem = holidaySaveProblem(rows, m_year); !problem.isEmpty()) {
        showInputError(problem);
        return false;
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return false;
    // One CurrentStamp value is used for both stamp columns of every inserted row. The first
    // failing statement stops the loop before commit.
    for (const QString& sql : holidaySaveStatements(rows, m_year, CurrentStamp())) {
        if (!transaction.exec(sql))
            return false;
    }
    if (!transaction.commit())
        return false;
    if (tellSuccess)
        showMessage(QStringLiteral("正常に保存しました。"), MsgButtons::Ok, MsgIcon::Information);
    // The flag is cleared only after a successful commit. After any failure the edits stay
    // flagged, and closing or switching years asks again.
    m_edited = false;
    return true;
}

void HolidayWindow::closeEvent(QCloseEvent* event) {
    // Refusing in the question, or a failed save(false), ignores the close, so the window stays
    // open with its edits.
    if (m_edited && !ConfirmLeavingEdits([this] { return save(false); })) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
