#include "stays/stay_list_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/modal.h"
#include "grid/grid.h"
#include "messages/message_box.h"
#include "register/register_window.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "stays/receipt_dialog.h"
#include "stays/receipt_issue.h"
#include "stays/stay_window.h"
#include "zulcom/app_folder.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

const QString kNothingToEdit = QStringLiteral("編集対象が未選択です。");
const QString kNothingToDelete = QStringLiteral("削除対象が未選択です。");

} // namespace

StayListWindow::StayListWindow(const QDate& day, QWidget* parent)
    : FunctionKeyForm(parent), m_day(day) {
    setObjectName(QStringLiteral("FR_RIYOULST"));
    setWindowTitle(QStringLiteral("利用データ編集（一覧）"));

    auto* dateCaption = new QLabel(QStringLiteral("日付"), this);
    LB_RIYODATE = new QLabel(this);
    LB_RIYODATE->setObjectName(QStringLiteral("LB_RIYODATE"));
    CK_ZUMIDISP = new QCheckBox(QStringLiteral("チェックアウト済みデータも表示"), this);
    CK_ZUMIDISP->setObjectName(QStringLiteral("CK_ZUMIDISP"));
    SP_RIYOLIST = new Grid(this);
    SP_RIYOLIST->setObjectName(QStringLiteral("SP_RIYOLIST"));
    const CellType text = CellType::text();
    CellType number = CellType::text();
    number.alignment = Qt::AlignRight | Qt::AlignVCenter;
    CellType centred = CellType::text();
    centred.alignment = Qt::AlignCenter;
    defineColumns(*SP_RIYOLIST, {{QString(), text, 0},
                                 {QString(), text, 0},
                                 {QStringLiteral("顧客名"), text, 200},
                                 {QStringLiteral("チェックイン日"), centred, 120},
                                 {QStringLiteral("チェックアウト日"), centred, 120},
                                 {QStringLiteral("泊数"), number, 60},
                                 {QStringLiteral("大人人数"), number, 80},
                                 {QStringLiteral("子供人数"), number, 80},
                                 {QStringLiteral("入込"), text, 160},
                                 {QStringLiteral("交通手段"), centred, 80},
                                 {QStringLiteral("送迎"), centred, 60},
                                 {QStringLiteral("領収書発行"), centred, 90},
                                 {QStringLiteral("部屋"), text, 100},
                                 {QStringLiteral("名簿"), centred, 70}});
    SP_RIYOLIST->setColumnHiddenAt(Unused, true);
    SP_RIYOLIST->setColumnHiddenAt(GuestId, true);
    SP_RIYOLIST->setReadOnly(true);
    SP_RIYOLIST->setRowSelect(true);

    auto* top = new QHBoxLayout;
    top->addWidget(dateCaption);
    top->addWidget(LB_RIYODATE);
    top->addSpacing(40);
    top->addWidget(CK_ZUMIDISP);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SP_RIYOLIST, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{0, QStringLiteral("新規(F1)")},
                         {1, QStringLiteral("編集(F2)")},
                         {3, QStringLiteral("削除(F4)")},
                         {5, QStringLiteral("宿泊者名簿(F6)")},
                         {7, QStringLiteral("領収書一括印刷(F8)")},
                         {11, QStringLiteral("戻る(F12)")}});
    connect(functionButton(0), &QPushButton::clicked, this,
            [this] { openStayWindow(std::nullopt, RecordMode::New); });
    connect(functionButton(1), &QPushButton::clicked, this, [this] {
        if (const int row = chosenRow())
            openChosenStay(row, RecordMode::Edit);
        else
            showMessage(kNothingToEdit, MsgButtons::Ok, MsgIcon::Exclamation);
    });
    connect(functionButton(3), &QPushButton::clicked, this, [this] {
        if (const int row = chosenRow())
            openChosenStay(row, RecordMode::Delete);
        else
            showMessage(kNothingToDelete, MsgButtons::Ok, MsgIcon::Exclamation);
    });
    connect(functionButton(5), &QPushButton::clicked, this, [this] {
        const int row = chosenRow();
        if (!row) {
            showMessage(kNothingToEdit, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        const StayListRow& stay = m_stays.at(row - 1);
        {
            RegisterWindow window({stay.guestId, stay.checkIn, stay.checkOut}, this);
            showModal(window);
        }
        LoadStayList(); // the mark follows what was written
    });
    connect(functionButton(7), &QPushButton::clicked, this, [this] {
        PrintAllReceipts();
        LoadStayList(); // also after a stop: the stays issued before it changed
    });
    connect(SP_RIYOLIST, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row >= 1 && row <= m_stays.size())
            openChosenStay(row, RecordMode::Edit);
    });
    // Enter on a row opens it, as F2 does.
    SP_RIYOLIST->setEnterActivates(true);
    connect(SP_RIYOLIST, &Grid::enterActivated, this, [this] {
        if (const int row = chosenRow())
            openChosenStay(row, RecordMode::Edit);
    });
    connect(CK_ZUMIDISP, &QCheckBox::toggled, this, &StayListWindow::LoadStayList);

    CenterForm(*this);
    LB_RIYODATE->setText(eraDateText(m_day));
    LoadStayList();
    setWindowState(Qt::WindowMaximized);
}

void StayListWindow::LoadStayList() {
    SP_RIYOLIST->hide();
    m_stays = loadStayList(m_day).value_or(QList<StayListRow>());
    SP_RIYOLIST->setMaxRows(0);
    SP_RIYOLIST->setMaxRows(int(m_stays.size())); // every stay, however many
    for (int row = 1; row <= m_stays.size(); ++row) {
        const StayListRow& stay = m_stays.at(row - 1);
        const QStringList cells = stayListCells(stay);
        for (int col = GuestId; col <= RegisterMark; ++col)
            SP_RIYOLIST->SetText(col, row, cells.at(col - GuestId));
        SP_RIYOLIST->setRowHiddenAt(row, stay.receipts == ReceiptState::Settled &&
                                             !CK_ZUMIDISP->isChecked());
    }
    SP_RIYOLIST->show();
    // The cursor on the first stay shown, so that Enter or F2 opens it at once.
    if (!chosenRow()) {
        for (int row = 1; row <= m_stays.size(); ++row) {
            if (!SP_RIYOLIST->isRowHiddenAt(row)) {
                SP_RIYOLIST->setActiveCell(Name, row);
                break;
            }
        }
    }
    SP_RIYOLIST->setFocus();
}

int StayListWindow::chosenRow() const {
    const int row = SP_RIYOLIST->activeRow();
    return row >= 1 && row <= m_stays.size() && !SP_RIYOLIST->isRowHiddenAt(row) ? row : 0;
}

void StayListWindow::openChosenStay(int row, RecordMode mode) {
    const StayListRow& stay = m_stays.at(row - 1);
    openStayWindow(StayKey{stay.guestId, stay.checkIn, stay.checkOut}, mode);
}

void StayListWindow::openStayWindow(const std::optional<StayKey>& stay, RecordMode mode) {
    {
        StayWindow window(stay, mode, m_day, this);
        if (showModal(window) == Changed)
            markChanged(); // the calendar redraws in turn when the list closes
    }
    // Once a stay of the day changed, every return reads the list again.
    if (changed())
        LoadStayList();
}

bool StayListWindow::PrintAllReceipts() {
    const QDate day = m_day;
    // Nothing to issue is told before the method is asked.
    const std::optional<QList<StayKey>> stays = StaysCheckingOutWithOpenLines(day);
    if (!stays)
        return false;
    if (stays->isEmpty()) {
        showMessage(QStringLiteral("印刷するデータがありません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return false;
    }
    const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
    if (!methods)
        return false;
    ReceiptIssueDialog dialog(*methods, this);
    return showModal(dialog) == QDialog::Accepted &&
           IssueDayReceipts(day, QString(), dialog.payment());
}

} // namespace kvx
