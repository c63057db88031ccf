#include "stays/stay_window.h"

#include "forms/form_layout.h"
#include "forms/modal.h"
#include "forms/printer_choice.h"
#include "grid/grid.h"
#include "messages/message_box.h"
#include "register/register_completion.h"
#include "register/register_rows.h"
#include "register/register_window.h"
#include "stays/charge_line_grid.h"
#include "stays/receipt_dialog.h"
#include "stays/receipt_issue.h"
#include "stays/stay_guest_address.h"
#include "stays/stay_header_grid.h"
#include "stays/stay_meals_window.h"
#include "stays/stay_model.h"
#include "stays/stay_save.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvx {

namespace {

using HG = StayHeaderGrid;
using LG = ChargeLineGrid;

const QString kUnsavedQuestion =
    QStringLiteral("未保存の修正済みデータが存在しますが、終了してもよろしいですか。\r\n"
                   "「OK」を指示すると、修正内容は反映されません。");

// A grid sized to show all its rows and columns without scrolling.
void fitGrid(Grid& grid) {
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.verticalHeader()->setDefaultSectionSize(21);
    int width = 2 * grid.frameWidth();
    for (int col = 1; col <= grid.MaxCols(); ++col) {
        if (!grid.isColumnHiddenAt(col))
            width += grid.columnWidthAt(col);
    }
    const int height =
        2 * grid.frameWidth() + grid.horizontalHeader()->sizeHint().height() + grid.MaxRows() * 21;
    grid.setFixedSize(width, height);
}

} // namespace

StayWindow::StayWindow(std::optional<StayKey> stay, RecordMode mode, QDate workDate,
                       QWidget* parent)
    : FunctionKeyForm(parent), m_mode(mode),
      m_workDate(workDate.isValid() ? workDate : QDate::currentDate()),
      m_stored(mode == RecordMode::New ? std::nullopt : std::move(stay)),
      FM_RIYOMEIS(new QFrame(this)), SP_RIYOINFX(new Grid(FM_RIYOMEIS)),
      m_header(new StayHeaderGrid(*SP_RIYOINFX)),
      m_address(new StayGuestAddress(*this, FM_RIYOMEIS)),
      CK_SYUKUMEN(new QCheckBox(QStringLiteral("宿泊税免除（修学旅行・学校行事）"), FM_RIYOMEIS)),
      m_totals(new ReceiptTotalsPanel(this)) {
    CK_SYUKUMEN->setObjectName(QStringLiteral("CK_SYUKUMEN"));
    CK_SYUKUMEN->hide();
    setObjectName(QStringLiteral("FR_RIYOMEIS"));
    setWindowTitle(QStringLiteral("利用明細入力"));

    for (int k = 0; k < kLineGrids; ++k) {
        SP_SYUKUHAK[k] = new Grid(FM_RIYOMEIS);
        m_lines[k] = new ChargeLineGrid(k, *SP_SYUKUHAK[k]);
    }
    for (int i = 0; i < kAddressees; ++i) {
        TX_RYOSYUNM[i] = new QLineEdit(FM_RIYOMEIS);
        TX_RYOSYUNM[i]->setObjectName(QStringLiteral("TX_RYOSYUNM_%1").arg(i));
        TX_RYOSYUNM[i]->setMaxLength(50);
    }
    setFunctionCaptions({{kClearKey, QStringLiteral("行クリア(F1)")},
                         {kSaveKey, QStringLiteral("保存(F5)")},
                         {kRegisterKey, QStringLiteral("宿泊者名簿(F6)")},
                         {kReissueKey, QStringLiteral("領収書再発行(F7)")},
                         {kPrintKey, QStringLiteral("領収書印刷(F8)")},
                         {kRepeatKey, QStringLiteral("リピータ確認(F9)")},
                         {kMealsKey, QStringLiteral("食事・送迎(F10)")},
                         {kCloseKey, QStringLiteral("戻る(F12)")}});
    buildLayout();

    CenterForm(*this);
    InitStayEntry();
    if (m_mode != RecordMode::New)
        LoadStayRecord();
    RecalcStayTotals();
    connectSignals();
    setWindowState(Qt::WindowMaximized);
    SP_RIYOINFX->setFocus();
    SP_RIYOINFX->setActiveCell(m_mode == RecordMode::New ? HG::ColSurname : HG::ColCheckIn,
                               HG::kRow);
}

void StayWindow::buildLayout() {
    fitGrid(*SP_RIYOINFX);

    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(16);
    lines->setVerticalSpacing(2);
    for (int k = 0; k < kLineGrids; ++k) {
        fitGrid(*SP_SYUKUHAK[k]);
        auto* caption = new QLabel(
            LineGrids()[k].caption + QStringLiteral("　（Ctrl+↑↓で明細を移動）"), FM_RIYOMEIS);
        caption->setObjectName(QStringLiteral("LB_SYUKUHAK_%1").arg(k));
        lines->addWidget(caption, (k / 2) * 2, k % 2);
        lines->addWidget(SP_SYUKUHAK[k], (k / 2) * 2 + 1, k % 2, Qt::AlignTop | Qt::AlignLeft);
    }
    lines->setRowStretch(4, 1); // spare height below the grids, not between caption and grid

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("領収書印字氏名"), FM_RIYOMEIS), 0, 0, 1, 2);
    for (int i = 0; i < kAddressees; ++i) {
        names->addWidget(new QLabel(QString::number(i + 1), FM_RIYOMEIS), i + 1, 0);
        names->addWidget(TX_RYOSYUNM[i], i + 1, 1);
    }

    auto* side = new QVBoxLayout;
    side->addLayout(names);
    side->addWidget(CK_SYUKUMEN);
    side->addSpacing(12);
    side->addWidget(m_totals);
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(lines);
    body->addSpacing(8);
    body->addLayout(side, 1);

    FM_RIYOMEIS->setObjectName(QStringLiteral("FM_RIYOMEIS"));
    auto* frame = new QVBoxLayout(FM_RIYOMEIS);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(SP_RIYOINFX, 0, Qt::AlignLeft);
    m_address->setFixedWidth(SP_RIYOINFX->width());
    frame->addWidget(m_address, 0, Qt::AlignLeft);
    frame->addLayout(body);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FM_RIYOMEIS, 1);
    layout->addWidget(functionKeyBar());

    // Enter and Tab: the header cells (with the new guest's address after the telephone),
    // the four line grids, then the addressees.
    setTabOrder(SP_RIYOINFX, m_address->postNo());
    setTabOrder(m_address->last(), SP_SYUKUHAK[0]);
    QWidget* previous = SP_RIYOINFX;
    for (QWidget* next :
         {static_cast<QWidget*>(SP_SYUKUHAK[0]), static_cast<QWidget*>(SP_SYUKUHAK[1]),
          static_cast<QWidget*>(SP_SYUKUHAK[2]), static_cast<QWidget*>(SP_SYUKUHAK[3]),
          static_cast<QWidget*>(TX_RYOSYUNM[0]), static_cast<QWidget*>(TX_RYOSYUNM[1]),
          static_cast<QWidget*>(TX_RYOSYUNM[2]), static_cast<QWidget*>(TX_RYOSYUNM[3]),
          static_cast<QWidget*>(TX_RYOSYUNM[4])}) {
        setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(TX_RYOSYUNM[4], CK_SYUKUMEN);
    resize(1240, 680);
}

void StayWindow::connectSignals() {
    connect(functionButton(kClearKey), &QPushButton::clicked, this, [this] {
        ClearChargeLine();
        RecalcStayTotals();
    });
    connect(functionButton(kSaveKey), &QPushButton::clicked, this,
            [this] { m_mode == RecordMode::Delete ? remove() : save(); });
    connect(functionButton(kRepeatKey), &QPushButton::clicked, this, &StayWindow::FindRepeatGuest);
    connect(functionButton(kReissueKey), &QPushButton::clicked, this, &StayWindow::RevertReceipts);
    connect(functionButton(kRegisterKey), &QPushButton::clicked, this, &StayWindow::OpenRegister);
    connect(functionButton(kMealsKey), &QPushButton::clicked, this, &StayWindow::OpenMeals);
    connect(functionButton(kPrintKey), &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> printer = ChoosePrinter(this))
            IssueReceipts(*printer);
    });

    connect(CK_SYUKUMEN, &QCheckBox::toggled, this, [this] {
        HeaderEdited = 1;
        RecalcStayTotals();
    });
    connect(SP_RIYOINFX, &Grid::textChanged, this, [this](int col, int) { headerEdited(col); });
    connect(SP_RIYOINFX, &Grid::comboSelChanged, this, [this](int col, int) { headerEdited(col); });
    connect(SP_RIYOINFX, &Grid::leaveCell, this,
            [this](int oldCol, int, int newCol, int) { headerLeft(oldCol, newCol); });
    connect(m_address, &StayGuestAddress::edited, this, [this] { HeaderEdited = 1; });
    connect(SP_RIYOINFX, &Grid::focusReceived, this, [this] {
        if (SP_RIYOINFX->activeCol() < 1)
            SP_RIYOINFX->setActiveCell(HG::ColSurname, HG::kRow);
    });

    for (int k = 0; k < kLineGrids; ++k) {
        Grid* grid = SP_SYUKUHAK[k];
        connect(grid, &Grid::textChanged, this,
                [this, k](int col, int row) { lineEdited(k, col, row); });
        connect(grid, &Grid::comboSelChanged, this,
                [this, k](int col, int row) { lineEdited(k, col, row); });
        connect(grid, &Grid::focusReceived, this, [this, k, grid] {
            ActiveLineGrid = k;
            if (grid->activeCol() < 1)
                grid->setActiveCell(LG::ColItemName, 1);
        });
        connect(grid, &Grid::buttonClicked, this, [this, k, grid](int col, int row) {
            if (col != LG::ColClear || row > LG::kLineRows)
                return;
            ActiveLineGrid = k;
            grid->setActiveCell(LG::ColItemName, row);
            ClearChargeLine();
            RecalcStayTotals();
        });
        connect(grid, &Grid::keyPressed, this, [this, k, grid](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Delete && grid->activeCol() == LG::ColItemName &&
                !grid->isEditing()) {
                ActiveLineGrid = k;
                ClearChargeLine();
                RecalcStayTotals();
            }
        });
    }
    for (QLineEdit* name : TX_RYOSYUNM)
        connect(name, &QLineEdit::textEdited, this, [this] { NamesEdited = 1; });
}

bool StayWindow::jumpBetweenGrids(QWidget* from, bool down) {
    // Seen before the grid or its cell editor, so it works in the middle of typing a cell.
    // The header and the four line grids make one round: Ctrl+↑ from the lodging lines goes
    // back to the header, Ctrl+↓ from the coupons too.
    const auto within = [from](Grid* grid) { return grid == from || grid->isAncestorOf(from); };
    constexpr int kHeader = kLineGrids; // the place after the last line grid
    int place = within(SP_RIYOINFX) ? kHeader : -1;
    for (int k = 0; k < kLineGrids && place < 0; ++k) {
        if (within(SP_SYUKUHAK[k]))
            place = k;
    }
    if (place < 0)
        return false;
    const int target = (place + (down ? 1 : kLineGrids)) % (kLineGrids + 1);
    for (Grid* grid : findChildren<Grid*>())
        grid->commitEdit();
    if (target == kHeader)
        SP_RIYOINFX->setFocus(); // on the cell it was left at
    else
        goToLineGrid(target);
    return true;
}

bool StayWindow::jumpToHeader(QWidget* from) {
    bool inGrid = false;
    for (Grid* grid : findChildren<Grid*>()) {
        if (grid == from || grid->isAncestorOf(from))
            inGrid = true;
    }
    if (!inGrid)
        return false;
    for (Grid* grid : findChildren<Grid*>())
        grid->commitEdit();
    goToHeaderCell(m_header->firstOpenColumn());
    return true;
}

void StayWindow::goToHeaderCell(int col) {
    SP_RIYOINFX->setFocus();
    SP_RIYOINFX->setActiveCell(col, HG::kRow);
}

void StayWindow::goToLineGrid(int k) {
    int row = 1; // the first row without an item
    while (row < LG::kLineRows && !m_lines[k]->itemId(row).isEmpty())
        ++row;
    SP_SYUKUHAK[k]->setFocus();
    SP_SYUKUHAK[k]->setActiveCell(LG::ColItemName, row);
}

void StayWindow::ResetEditFlags() {
    HeaderEdited = 0;
    LineEdited.fill(0);
    NamesEdited = 0;
    ActiveLineGrid = -1;
}

bool StayWindow::IsStayEdited() const {
    if (HeaderEdited == 1)
        return true;
    for (int edited : LineEdited) {
        if (edited == 1)
            return true;
    }
    return false;
}

void StayWindow::InitStayEntry() {
    ResetEditFlags();
    m_header->reset(m_workDate);
    for (ChargeLineGrid* lines : m_lines)
        lines->clearLines();
    FM_RIYOMEIS->setEnabled(m_mode != RecordMode::Delete);
    setFunctionCaption(kSaveKey, m_mode == RecordMode::Delete ? QStringLiteral("削除(F5)")
                                                              : QStringLiteral("保存(F5)"));
    for (QLineEdit* name : TX_RYOSYUNM)
        name->clear();
    m_address->clear();
    {
        const QSignalBlocker quiet(CK_SYUKUMEN);
        CK_SYUKUMEN->setChecked(false);
    }
    m_header->setRooms(ReadRooms());
    m_header->setStaff(ReadStaff());
    m_header->setUsageClasses(ReadUsageClasses());
    if (m_header->usageClassCount() == 1) {
        m_header->chooseUsageClass(0);
        LoadChargeItemLists();
    }
    functionButton(kReissueKey)->setEnabled(false);
    functionButton(kRegisterKey)->setEnabled(m_mode != RecordMode::Delete);
    functionButton(kMealsKey)->setEnabled(m_mode != RecordMode::Delete);
}

void StayWindow::readMasters() {
    if (m_mastersRead)
        return;
    m_masters = ReadBillMasters();
    m_mastersRead = true;
}

void StayWindow::LoadStayRecord() {
    m_mastersRead = false; // the settings as they are now
    const std::optional<StayModel> model = m_stored ? LoadStayModel(*m_stored) : std::nullopt;
    if (!model) {
        showMessage(QStringLiteral("対象の利用データが見つかりません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        m_stored.reset();
        return;
    }
    m_header->show(model->header);
    m_address->showGuest(model->header.guestId);
    m_issued = model->issued;
    for (int i = 0; i < kAddressees; ++i)
        TX_RYOSYUNM[i]->setText(model->header.addressees[i]);
    {
        const QSignalBlocker quiet(CK_SYUKUMEN);
        CK_SYUKUMEN->setChecked(model->header.lodgingTaxExempt);
    }
    LoadChargeItemLists();
    for (int k = 0; k < kLineGrids; ++k) {
        m_lines[k]->clearLines();
        m_lines[k]->showLines(model->lines[k]);
    }
    RecalcStayTotals();
    updateReissueButton();
}

void StayWindow::updateReissueButton() {
    bool issued = false;
    if (m_stored) {
        const std::optional<Variant> count = QueryFirstValue(
            QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_MEISAI WHERE") +
                StayCondition(*m_stored) + QStringLiteral(" AND RYOSYUDT IS NOT NULL "),
            u"RECNUM");
        issued = count && NullToDefault(*count).toInt64() > 0;
    }
    functionButton(kReissueKey)->setEnabled(issued);
}

void StayWindow::LoadChargeItemLists() {
    const QString usageClass = m_header->header().usageClassId;
    if (usageClass.isEmpty())
        return;
    for (int k = 0; k < kLineGrids; ++k)
        m_lines[k]->setItems(ReadChargeItems(k, usageClass, m_workDate.month()));
}

void StayWindow::RecalcStayTotals() {
    readMasters(); // a failure was told; no figures rather than wrong ones
    std::array<QList<ChargeLine>, kLineGrids> lines;
    for (int k = 0; k < kLineGrids; ++k)
        lines[k] = m_lines[k]->lines();
    const std::optional<StayTotals> totals =
        m_masters ? ComputeStayTotals(lines, StayBillFacts(enteredHeader()), *m_masters, m_issued)
                  : std::nullopt;
    const std::optional<QList<ReceiptFigureRow>> rows =
        totals ? ReceiptFigureRows(*totals) : std::nullopt;
    // Told once, not on every edit, until they fit again.
    if (m_masters && !rows && !m_totalsTooLarge)
        showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
    m_totalsTooLarge = m_masters && !rows;
    for (int k = 0; k < kLineGrids; ++k)
        m_lines[k]->showSubtotal(totals ? std::optional(totals->grids[k]) : std::nullopt);
    const BillRules rules = m_masters ? m_masters->rules : BillRules();
    CK_SYUKUMEN->setVisible(rules.lodgingTax.inForce() || CK_SYUKUMEN->isChecked());
    if (!m_issuedRead && m_stored && m_masters) {
        m_issuedSum = ReadIssuedFigures(*m_stored, *m_masters);
        m_issuedRead = true;
    }
    m_totals->showFigures(rows, m_issuedSum, rules);
}

void StayWindow::headerEdited(int col) {
    HeaderEdited = 1;
    switch (col) {
    case HG::ColCheckIn:
    case HG::ColCheckOut:
        m_header->setText(col, ShownEntryDate(m_header->text(col)));
        nightsFromDates();
        if (col == HG::ColCheckOut)
            firstUsageClassForNights();
        RecalcStayTotals();
        break;
    case HG::ColNights:
        datesFromNights();
        firstUsageClassForNights();
        RecalcStayTotals();
        break;
    case HG::ColAdults:
    case HG::ColChildren:
        RecalcStayTotals(); // the bath tax counts persons
        break;
    case HG::ColUsageName:
        m_header->followPair(col);
        LoadChargeItemLists();
        RecalcStayTotals();
        break;
    case HG::ColRoomName:
    case HG::ColStaffName:
        m_header->followPair(col);
        break;
    default:
        break;
    }
}

void StayWindow::nightsFromDates() {
    const QString nights =
        NightsBetween(m_header->text(HG::ColCheckIn), m_header->text(HG::ColCheckOut));
    if (!nights.isEmpty())
        m_header->setText(HG::ColNights, nights);
}

void StayWindow::datesFromNights() {
    const QString checkOut =
        CheckOutAfter(m_header->text(HG::ColCheckIn), m_header->text(HG::ColNights));
    if (!checkOut.isEmpty())
        m_header->setText(HG::ColCheckOut, checkOut);
}

void StayWindow::firstUsageClassForNights() {
    if (m_header->text(HG::ColNights).toInt() < 1 || m_header->usageClassCount() == 0)
        return;
    m_header->chooseUsageClass(0);
    LoadChargeItemLists();
    RecalcStayTotals();
}

void StayWindow::headerLeft(int oldCol, int newCol) {
    if ((oldCol == HG::ColSurname || oldCol == HG::ColTelephone) &&
        m_header->text(HG::ColKind) == QStringLiteral("新規"))
        FindRepeatGuest();
    // On from the telephone by the keys, a new guest's address comes before the dates.
    if (oldCol == HG::ColTelephone && newCol > oldCol && m_address->isOpen() && m_byKeys)
        m_address->postNo()->setFocus();
}

bool StayWindow::walkAroundAddress(QObject* watched, const QKeyEvent& key) {
    // Enter reaches here as the Tab it moves on with.
    const bool tab = key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier;
    const bool backtab = key.key() == Qt::Key_Backtab ||
                         (key.key() == Qt::Key_Tab && key.modifiers() & Qt::ShiftModifier);
    if (tab && watched == m_address->last()) {
        goToHeaderCell(HG::ColCheckIn);
        return true;
    }
    if (backtab && watched == m_address->postNo()) {
        goToHeaderCell(HG::ColTelephone);
        return true;
    }
    return false;
}

void StayWindow::FindRepeatGuest() {
    // Only a guest not yet registered can be taken over from an earlier stay.
    const QString surname = m_header->text(HG::ColSurname);
    if (!m_header->text(HG::ColGuestId).isEmpty() || surname.trimmed().isEmpty())
        return;
    const std::optional<RepeatGuestSearch> found =
        SearchRepeatGuest(surname, m_header->text(HG::ColTelephone));
    if (!found || found->count == 0)
        return;
    if (found->count > 1) {
        showMessage(QStringLiteral("入力中の氏名・電話番号での検索結果が複数存在します。\r\n"
                                   "検索のための条件をもう少し詳しく入力してください。"),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (showMessage(QStringLiteral("過去に利用のある顧客情報が見つかりました。"
                                   "顧客情報を過去利用のデータから取得しますか？"),
                    MsgButtons::OkCancel, MsgIcon::Information) != MsgResult::Ok)
        return;
    m_header->setText(HG::ColGuestId, found->guest.id);
    m_header->setText(HG::ColKind, QStringLiteral("リピータ"));
    m_header->setText(HG::ColSurname, found->guest.surname);
    m_header->setText(HG::ColGivenName, found->guest.givenName);
    m_header->setText(HG::ColTelephone, found->guest.telephone);
    m_header->lockGuest(true);
    m_address->showGuest(found->guest.id);
    HeaderEdited = 1;
}

void StayWindow::lineEdited(int grid, int col, int row) {
    LineEdited[grid] = 1;
    ChargeLineGrid& lines = *m_lines[grid];
    if (col == LG::ColItemName) {
        lines.itemChosen(row);
        lines.fillQuantity(row, defaultQuantity(grid, lines.itemId(row)));
    } else if (col == LG::ColPrice || col == LG::ColQuantity)
        lines.recomputeAmount(row);
    RecalcStayTotals();
}

QString StayWindow::defaultQuantity(int grid, const QString& itemId) {
    if (grid != 0)
        return QStringLiteral("1");
    // Lodging: the persons the item is for, each night.
    readMasters();
    const bool child = m_masters && m_masters->items[0].value(itemId).child;
    return QString::number(LodgingQuantity(StayBillFacts(enteredHeader()), child));
}

void StayWindow::ClearChargeLine() {
    if (ActiveLineGrid < 0)
        return;
    ChargeLineGrid& lines = *m_lines[ActiveLineGrid];
    Grid& grid = lines.grid();
    const int row = grid.activeRow();
    const int col = grid.activeCol();
    if (row < 1 || row > LG::kLineRows)
        return;
    if (lines.rowHasItem(row) &&
        showMessage(LineGrids()[ActiveLineGrid].clearName + QString::number(row) +
                        QStringLiteral("行目を削除してもよろしいですか？"),
                    MsgButtons::OkCancel, MsgIcon::Information) != MsgResult::Ok) {
        grid.setFocus();
        grid.setActiveCell(col, row);
        return;
    }
    lines.clearRow(row);
    LineEdited[ActiveLineGrid] = 1;
}

StayHeader StayWindow::enteredHeader() const {
    StayHeader header = m_header->header();
    header.lodgingTaxExempt = CK_SYUKUMEN->isChecked();
    if (header.guestId.isEmpty())
        m_address->writeInto(header);
    return header;
}

bool StayWindow::storeEntry() {
    StayEntry entry;
    entry.header = enteredHeader();
    for (int i = 0; i < kAddressees; ++i)
        entry.header.addressees[i] = TX_RYOSYUNM[i]->text();
    for (int k = 0; k < kLineGrids; ++k) {
        entry.lines[k] = m_lines[k]->lines();
        entry.linesEdited[k] = LineEdited[k] == 1;
    }
    entry.headerEdited = HeaderEdited == 1;
    entry.namesEdited = NamesEdited == 1;
    StaySave saved = SaveStayRecord(entry, m_stored);
    if (!saved.roomQuestion.isEmpty()) {
        // Two parties in one room is asked with No preselected.
        if (showMessage(saved.roomQuestion, MsgButtons::YesNo, MsgIcon::Question, SYSTEM_TITLE,
                        kCancelPreselected) != MsgResult::Yes) {
            goToHeaderCell(HG::ColRoomName); // to choose another room
            return false;
        }
        saved = SaveStayRecord(entry, m_stored, RoomSharing::Accepted);
    }
    if (!saved)
        return false;
    ResetEditFlags();
    markChanged();
    // From now on this window edits the stay it saved: a further F5 updates it.
    m_mode = RecordMode::Edit;
    m_stored = saved.key;
    m_header->setText(HG::ColGuestId, saved.key->guestId);
    m_header->lockGuest(true);
    m_address->showGuest(saved.key->guestId);
    updateReissueButton();
    return true;
}

void StayWindow::save() {
    if (!storeEntry())
        return;
    showMessage(QStringLiteral("正常に保存されました。"), MsgButtons::Ok, MsgIcon::Information);
    CheckRegister();
}

void StayWindow::CheckRegister() {
    if (!m_stored || m_stored->checkIn > QDate::currentDate())
        return;
    const std::optional<QList<RegisterPerson>> persons = LoadRegister(*m_stored);
    const BillInput facts = StayBillFacts(m_header->header());
    if (persons && AskToCompleteRegister(*persons, int(facts.adults + facts.children)) ==
                       RegisterAnswer::GoBack)
        OpenRegister();
}

bool StayWindow::storedBefore(const QString& window) {
    if (m_stored && !IsStayEdited() && NamesEdited != 1)
        return true;
    return showMessage(QStringLiteral("未保存のデータが存在します。") + window +
                           QStringLiteral("の入力前にデータを保存してもよろしいですか？"),
                       MsgButtons::OkCancel) == MsgResult::Ok &&
           storeEntry() && m_stored;
}

void StayWindow::OpenRegister() {
    if (!storedBefore(QStringLiteral("宿泊者名簿")))
        return;
    RegisterWindow window(*m_stored, this);
    showModal(window);
}

void StayWindow::OpenMeals() {
    if (!storedBefore(QStringLiteral("食事・送迎")))
        return;
    StayMealsWindow window(*m_stored, this);
    showModal(window);
}

void StayWindow::reload() {
    m_mastersRead = false;
    m_issued.clear();
    m_issuedSum.reset();
    m_issuedRead = false;
    InitStayEntry();
    LoadStayRecord();
    RecalcStayTotals();
    markChanged();
}

void StayWindow::IssueReceipts(const QString& printer) {
    // An addressee typed just before printing is printed too, so it counts here.
    if ((IsStayEdited() || NamesEdited == 1) &&
        (showMessage(
             QStringLiteral(
                 "未保存のデータが存在します。領収書発行前にデータを保存してもよろしいですか？"),
             MsgButtons::OkCancel) != MsgResult::Ok ||
         !storeEntry()))
        return;
    std::optional<QList<int>> numbers = m_stored ? OpenReceiptNumbers(*m_stored) : QList<int>();
    if (!numbers)
        return;
    if (numbers->isEmpty()) {
        showMessage(QStringLiteral("印刷するデータがありません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
    if (!methods)
        return;
    // Even a single number asks how it was paid.
    ReceiptIssueDialog dialog(*numbers, *methods, this);
    if (showModal(dialog) != QDialog::Accepted)
        return;
    const QList<int> chosen = dialog.chosenNumbers();
    if (chosen.isEmpty() || !IssueStayReceipts(*m_stored, chosen, printer, dialog.payment()))
        return;
    reload();
}

void StayWindow::RevertReceipts() {
    if (!m_stored ||
        showMessage(QStringLiteral("利用明細データを領収書発行前の状態に戻します。"
                                   "領収書発行後に追加・修正したデータは無効になります。"
                                   "続行してもよろしいですか。"),
                    MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (RevertStayReceipts(*m_stored))
        reload();
}

bool StayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        m_byKeys = false;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        m_byKeys = true;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (walkAroundAddress(watched, *key))
            return true;
        const bool control = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && control &&
            jumpBetweenGrids(static_cast<QWidget*>(watched), key->key() == Qt::Key_Down))
            return true;
        if (key->key() == Qt::Key_Home && control && jumpToHeader(static_cast<QWidget*>(watched)))
            return true;
        if (key->key() == Qt::Key_F8 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            functionButton(kPrintKey)->isEnabled()) {
            for (Grid* grid : findChildren<Grid*>())
                grid->commitEdit();
            IssueReceipts(QString());
            return true;
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

void StayWindow::remove() {
    if (!m_stored) {
        showMessage(QStringLiteral("対象の利用データが見つかりません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    if (showMessage(QStringLiteral("このデータを削除してもよろしいですか。"), MsgButtons::OkCancel,
                    MsgIcon::Information, SYSTEM_TITLE, kCancelPreselected) != MsgResult::Ok)
        return;
    const std::optional<RegisterRemoval> removal = DeleteStayRecord(*m_stored);
    if (!removal)
        return;
    showMessage(QStringLiteral("正常に削除されました。"), MsgButtons::Ok, MsgIcon::Information);
    if (const QString kept = RegisterKeptMessage(*removal); !kept.isEmpty())
        showMessage(kept, MsgButtons::Ok, MsgIcon::Information);
    markChanged();
    ResetEditFlags();
    close();
}

void StayWindow::closeEvent(QCloseEvent* event) {
    if (IsStayEdited() && showMessage(kUnsavedQuestion, MsgButtons::OkCancel,
                                      MsgIcon::Information) != MsgResult::Ok) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
