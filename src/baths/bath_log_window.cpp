#include "baths/bath_log_window.h"

#include "baths/bath_log_sheet.h"
#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "forms/workbook_preview.h"
#include "grid/grid.h"
#include "ime/input_mode.h"
#include "keys/stay_key.h"
#include "masters/edit_guard.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "zulcom/session_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum Column { Time = 1, Chlorine, Changed, Cleaned, Staff, Notes };

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QColor kWarningColor(Qt::red);

QString staffText(const StaffMember& member) {
    return member.name.isEmpty() ? member.id : member.name;
}

QString rulesText(const Bath& b, std::optional<QDate> lastChange) {
    return QStringLiteral(
               "%1　換水 %2日ごと　遊離残留塩素 %3～%4 mg/L　測定 1日%5回　前回の換水 %6")
        .arg(BathKindText(b.kind))
        .arg(b.changeDays)
        .arg(ChlorineText(b.chlorineMin), ChlorineText(b.chlorineMax))
        .arg(b.measuresPerDay)
        .arg(lastChange ? lastChange->toString(kDateFormat) : QStringLiteral("記録なし"));
}

// The warnings as the 注意 column names them: 基準外, 換水期限超過.
QString notesText(const QStringList& warnings) {
    QStringList names;
    for (const QString& warning : warnings)
        names << warning.section(u'】', 0, 0).mid(1);
    return names.join(QStringLiteral("・"));
}

// An entry that only its date and time can make wrong: which field a refusal is about.
BathLogEntry probe(QDate date, const QString& time) {
    return {1, date, time, 0, false, false, QStringLiteral("-")};
}

} // namespace

BathLogWindow::BathLogWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_YOKUSOXX"));
    setWindowTitle(QStringLiteral("浴槽の衛生管理記録"));

    CB_YOKUSOXX = new QComboBox(this);
    CB_YOKUSOXX->setObjectName(QStringLiteral("CB_YOKUSOXX"));
    CB_YOKUSOXX->setMinimumWidth(200);
    TX_HIDUKEXX = new QLineEdit(this);
    TX_HIDUKEXX->setObjectName(QStringLiteral("TX_HIDUKEXX"));
    TX_HIDUKEXX->setInputMask(QStringLiteral("9999/99/99"));
    TX_HIDUKEXX->setFixedWidth(110);
    setJapaneseInput(TX_HIDUKEXX, false);
    LB_KIJUNXXX = new QLabel(this);
    LB_KIJUNXXX->setObjectName(QStringLiteral("LB_KIJUNXXX"));

    SP_YOKUSOLG = new Grid(this);
    SP_YOKUSOLG->setObjectName(QStringLiteral("SP_YOKUSOLG"));
    CellType time = CellType::text(5, InputMode::HalfWidth);
    time.alignment = Qt::AlignCenter;
    // Chlorine as text: "0.4" and ".45" read as the clerk means them, and a slip is told.
    CellType chlorine = CellType::text(5, InputMode::HalfWidth);
    chlorine.alignment = Qt::AlignRight | Qt::AlignVCenter;
    defineColumns(*SP_YOKUSOLG, {{QStringLiteral("時刻"), time, 80},
                                 {QStringLiteral("遊離残留塩素 mg/L"), chlorine, 150},
                                 {QStringLiteral("換水"), CellType::checkBox(), 60},
                                 {QStringLiteral("清掃"), CellType::checkBox(), 60},
                                 {QStringLiteral("担当"), CellType::comboBox(), 160},
                                 {QStringLiteral("注意"), CellType::text(), 260}});
    SP_YOKUSOLG->setEntryWalk(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("浴槽"), this));
    top->addWidget(CB_YOKUSOXX);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("日付"), this));
    top->addWidget(TX_HIDUKEXX);
    top->addWidget(new QLabel(QStringLiteral("（PageUp 前日／PageDown 翌日）"), this));
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LB_KIJUNXXX);
    layout->addWidget(SP_YOKUSOLG, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {4, QStringLiteral("保存(F5)")},
                         {7, QStringLiteral("印刷(F8)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &BathLogWindow::addRow);
    connect(functionButton(4), &QPushButton::clicked, this, [this] { save(true); });
    connect(functionButton(7), &QPushButton::clicked, this, &BathLogWindow::print);
    connect(SP_YOKUSOLG, &Grid::textChanged, this, [this](int, int row) { rowEdited(row); });
    connect(TX_HIDUKEXX, &QLineEdit::editingFinished, this, [this] {
        const QDate typed = ParseEntryDate(TX_HIDUKEXX->text());
        if (typed != m_day && (!typed.isValid() || leaveEdits()))
            showDay();
        else
            TX_HIDUKEXX->setText(m_day.toString(kDateFormat));
    });

    m_staff = ReadStaffMembers().value_or(QList<StaffMember>{});
    m_baths = LoadBaths().value_or(QList<Bath>{});
    for (const Bath& b : m_baths)
        CB_YOKUSOXX->addItem(b.name, b.code);
    connect(CB_YOKUSOXX, &QComboBox::currentIndexChanged, this, &BathLogWindow::chooseBath);

    m_day = QDate::currentDate();
    TX_HIDUKEXX->setText(m_day.toString(kDateFormat));
    CenterForm(*this);
    showDay();
    if (m_baths.isEmpty())
        LB_KIJUNXXX->setText(QStringLiteral("浴槽が登録されていません。マスタ保守メニューの"
                                            "浴槽マスタで登録してください。"));
    CB_YOKUSOXX->setFocus();
    setWindowState(Qt::WindowMaximized);
}

bool BathLogWindow::hasNewRows() const {
    return SP_YOKUSOLG->MaxRows() > m_stored;
}

const Bath* BathLogWindow::chosenBath() const {
    return m_shownBath >= 0 && m_shownBath < m_baths.size() ? &m_baths[m_shownBath] : nullptr;
}

bool BathLogWindow::showDay() {
    const QDate typed = ParseEntryDate(TX_HIDUKEXX->text());
    if (!typed.isValid()) {
        showInputError(QStringLiteral("日付が不正です。"));
        TX_HIDUKEXX->setText(m_day.toString(kDateFormat));
        TX_HIDUKEXX->setFocus();
        return false;
    }
    m_day = typed;
    SP_YOKUSOLG->setMaxRows(0);
    m_stored = 0;
    const Bath* bath = chosenBath();
    if (!bath)
        return true;
    const std::optional<std::optional<QDate>> last = LastWaterChange(bath->code, m_day);
    const std::optional<QList<BathLogEntry>> entries = LoadBathLog(m_day, m_day);
    if (!last || !entries)
        return true;
    m_lastChange = *last;
    LB_KIJUNXXX->setText(rulesText(*bath, m_lastChange));
    for (const BathLogEntry& e : *entries) {
        if (e.bath != bath->code)
            continue;
        const int row = ++m_stored;
        SP_YOKUSOLG->setMaxRows(row);
        SP_YOKUSOLG->SetText(Time, row, e.time);
        if (e.chlorine)
            SP_YOKUSOLG->SetText(Chlorine, row, ChlorineText(*e.chlorine));
        SP_YOKUSOLG->SetText(Changed, row, e.changed ? QStringLiteral("1") : QString());
        SP_YOKUSOLG->SetText(Cleaned, row, e.cleaned ? QStringLiteral("1") : QString());
        QString staff = e.staff;
        for (const StaffMember& member : m_staff) {
            if (member.id == e.staff)
                staff = staffText(member);
        }
        SP_YOKUSOLG->setCellType(Staff, row, CellType::text());
        SP_YOKUSOLG->SetText(Staff, row, staff);
        markRow(row, e);
        SP_YOKUSOLG->setLocked(-1, row, true);
    }
    return true;
}

void BathLogWindow::stepDay(int days) {
    if (!leaveEdits())
        return;
    TX_HIDUKEXX->setText(m_day.addDays(days).toString(kDateFormat));
    showDay();
}

void BathLogWindow::chooseBath() {
    // The new rows stay with the bath they were typed for until the clerk says what becomes
    // of them.
    if (leaveEdits()) {
        m_shownBath = CB_YOKUSOXX->currentIndex();
        showDay();
    } else {
        const QSignalBlocker quiet(CB_YOKUSOXX);
        CB_YOKUSOXX->setCurrentIndex(m_shownBath);
    }
}

void BathLogWindow::addRow() {
    if (!chosenBath()) {
        showInputError(QStringLiteral("浴槽が登録されていません。"));
        return;
    }
    const int row = SP_YOKUSOLG->MaxRows() + 1;
    InsertGridRow(*SP_YOKUSOLG, row, 1);
    QStringList names;
    int clerk = -1;
    for (const StaffMember& member : m_staff) {
        if (member.id == G_LOGINID)
            clerk = int(names.size());
        names << staffText(member);
    }
    SP_YOKUSOLG->setComboList(Staff, row, names.join(u'\t'));
    SP_YOKUSOLG->setTypeComboBoxCurSel(Staff, row, clerk);
    SP_YOKUSOLG->SetText(Time, row, QTime::currentTime().toString(QStringLiteral("HH:mm")));
    SP_YOKUSOLG->setLocked(Notes, row, true);
    SP_YOKUSOLG->setFocus();
    SP_YOKUSOLG->setActiveCell(Chlorine, row);
}

BathLogEntry BathLogWindow::typedEntry(int row, bool& chlorineOk) const {
    BathLogEntry e;
    e.bath = chosenBath() ? chosenBath()->code : 0;
    e.date = m_day;
    e.time = SP_YOKUSOLG->GetText(Time, row).trimmed();
    const QString chlorine = SP_YOKUSOLG->GetText(Chlorine, row).trimmed();
    e.chlorine = chlorine.isEmpty() ? std::nullopt : ParseChlorine(chlorine);
    chlorineOk = chlorine.isEmpty() || e.chlorine;
    e.changed = SP_YOKUSOLG->GetText(Changed, row) == u"1";
    e.cleaned = SP_YOKUSOLG->GetText(Cleaned, row) == u"1";
    const int staff = SP_YOKUSOLG->TypeComboBoxCurSel(Staff, row);
    if (staff >= 0 && staff < m_staff.size())
        e.staff = m_staff[staff].id;
    return e;
}

QStringList BathLogWindow::markRow(int row, const BathLogEntry& entry) {
    const QStringList warnings = BathLogWarnings(*chosenBath(), entry, m_lastChange);
    SP_YOKUSOLG->SetText(Notes, row, notesText(warnings));
    SP_YOKUSOLG->setForeColor(-1, row,
                              warnings.isEmpty() ? palette().color(QPalette::Text) : kWarningColor);
    return warnings;
}

void BathLogWindow::rowEdited(int row) {
    if (row <= m_stored || !chosenBath())
        return;
    bool chlorineOk = false;
    markRow(row, typedEntry(row, chlorineOk));
}

bool BathLogWindow::leaveEdits() {
    return !hasNewRows() || ConfirmLeavingEdits([this] { return save(false); });
}

bool BathLogWindow::refuseRow(int row, int col, const QString& problem) {
    showInputError(QString::number(row) + QStringLiteral("行目：") + problem);
    SP_YOKUSOLG->setFocus();
    SP_YOKUSOLG->setActiveCell(col, row);
    return false;
}

bool BathLogWindow::save(bool tellSuccess) {
    const Bath* bath = chosenBath();
    if (!bath || !hasNewRows() || !confirmSave())
        return false;
    const QDate today = QDate::currentDate();
    if (const QString problem = BathLogProblem(probe(m_day, QStringLiteral("00:00")), today);
        !problem.isEmpty()) {
        showInputError(problem);
        TX_HIDUKEXX->setFocus();
        return false;
    }
    // Every new row is checked before any is written, so a fault leaves the log as it was.
    QList<BathLogEntry> entries;
    QStringList warnings;
    QStringList times;
    for (int row = 1; row <= m_stored; ++row)
        times << SP_YOKUSOLG->GetText(Time, row);
    for (int row = m_stored + 1; row <= SP_YOKUSOLG->MaxRows(); ++row) {
        bool chlorineOk = false;
        const BathLogEntry e = typedEntry(row, chlorineOk);
        if (!chlorineOk)
            return refuseRow(row, Chlorine,
                             QStringLiteral("遊離残留塩素は 0～10 mg/L の数値（例 0.45）で入力して"
                                            "ください。"));
        if (const QString problem = BathLogProblem(e, today); !problem.isEmpty()) {
            const int col = !BathLogProblem(probe(e.date, e.time), today).isEmpty() ? Time
                            : e.staff.isEmpty()                                     ? Staff
                                                                                    : Chlorine;
            return refuseRow(row, col, problem);
        }
        if (times.contains(e.time))
            return refuseRow(
                row, Time, QStringLiteral("%1 は記録済みです。時刻を変えてください。").arg(e.time));
        times << e.time;
        warnings << markRow(row, e);
        entries << e;
    }
    if (!warnings.isEmpty() &&
        showMessage(warnings.join(u'\n') + QStringLiteral("\n\nこのまま保存しますか？"),
                    MsgButtons::YesNo, MsgIcon::Exclamation, SYSTEM_TITLE,
                    1) != MsgResult::Yes) // いいえ preselected: a slip is not stored by Enter
        return false;
    for (const BathLogEntry& e : entries) {
        QString problem;
        QStringList asked;
        if (!SaveBathLogEntry(e, today, true, problem, asked)) {
            // The rows before are stored: they stay above, no longer new.
            if (!problem.isEmpty())
                refuseRow(m_stored + 1, Time, problem);
            return false;
        }
        SP_YOKUSOLG->setLocked(-1, ++m_stored, true);
        markChanged();
    }
    if (tellSuccess)
        showSaved();
    showDay();
    return true;
}

void BathLogWindow::print() {
    const Bath* bath = chosenBath();
    if (!bath) {
        showInputError(QStringLiteral("浴槽が登録されていません。"));
        return;
    }
    const std::optional<BathLogSheet> sheet =
        ReadBathLogMonthSheet({*bath}, QDate(m_day.year(), m_day.month(), 1));
    if (!sheet)
        return;
    PreviewNewWorkbook(this, QStringLiteral("浴槽の衛生管理記録.xlsx"),
                       [&](NewWorkbook& book) { FillBathLogBook(book, *sheet); });
}

bool BathLogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            stepDay(key->key() == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

void BathLogWindow::closeEvent(QCloseEvent* event) {
    if (!leaveEdits()) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
