#include "guests/guest_search_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "forms/modal.h"
#include "grid/grid.h"
#include "guests/guest_list_printout.h"
#include "guests/guest_search.h"
#include "guests/guest_window.h"
#include "ime/input_mode.h"
#include "messages/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum Column { Id = 1, Name, PostNo, Adrs1, Adrs2, TelNo, LastUse };

} // namespace

GuestSearchWindow::GuestSearchWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_USERSRCH"));
    setWindowTitle(QStringLiteral("顧客情報管理"));

    auto* conditions = new QGroupBox(QStringLiteral("検索条件"), this);
    conditions->setObjectName(QStringLiteral("FM_SEARCHXX"));
    auto* fields = new QGridLayout(conditions);
    auto field = [&](const char16_t* name, const char16_t* label, bool japanese, int column) {
        auto* edit = new QLineEdit(conditions);
        edit->setObjectName(QString::fromUtf16(name));
        setJapaneseInput(edit, japanese);
        fields->addWidget(new QLabel(QString::fromUtf16(label), conditions), 0, column);
        fields->addWidget(edit, 0, column + 1);
        return edit;
    };
    TX_USRSIMEI = field(u"TX_USRSIMEI", u"顧客姓", true, 0);
    TX_USRKANAX = field(u"TX_USRKANAX", u"顧客カナ", true, 2);
    TX_USRTELNO = field(u"TX_USRTELNO", u"電話番号", false, 4);
    fields->setColumnStretch(6, 1);

    SP_USERLIST = new Grid(this);
    SP_USERLIST->setObjectName(QStringLiteral("SP_USERLIST"));
    defineColumns(*SP_USERLIST, {{QStringLiteral("ID"), CellType::text(), 60},
                                 {QStringLiteral("顧客氏名"), CellType::text(), 200},
                                 {QStringLiteral("郵便番号"), CellType::text(), 90},
                                 {QStringLiteral("住所１"), CellType::text(), 100},
                                 {QStringLiteral("住所２"), CellType::text(), 320},
                                 {QStringLiteral("電話番号"), CellType::text(), 130},
                                 {QStringLiteral("最新の利用年月日"), CellType::text(), 140}});
    SP_USERLIST->setReadOnly(true);
    SP_USERLIST->setRowSelect(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(SP_USERLIST, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{0, QStringLiteral("新規(F1)")},
                         {1, QStringLiteral("編集(F2)")},
                         {2, QStringLiteral("検索(F3)")},
                         {3, QStringLiteral("削除(F4)")},
                         {7, QStringLiteral("印刷(F8)")},
                         {11, QStringLiteral("戻る(F12)")}});
    connect(functionButton(0), &QPushButton::clicked, this,
            [this] { openGuest(RecordMode::New, QString()); });
    connect(functionButton(1), &QPushButton::clicked, this,
            [this] { openSelected(RecordMode::Edit, QStringLiteral("編集対象が未選択です。")); });
    connect(functionButton(2), &QPushButton::clicked, this, &GuestSearchWindow::SearchGuests);
    connect(functionButton(3), &QPushButton::clicked, this,
            [this] { openSelected(RecordMode::Delete, QStringLiteral("削除対象が未選択です。")); });
    connect(functionButton(7), &QPushButton::clicked, this, [this] { PrintGuestList(this); });
    // Enter on a row opens it, as F2 does.
    SP_USERLIST->setEnterActivates(true);
    connect(SP_USERLIST, &Grid::enterActivated, this,
            [this] { openSelected(RecordMode::Edit, QStringLiteral("編集対象が未選択です。")); });
    connect(SP_USERLIST, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row >= 1 && row <= SP_USERLIST->MaxRows()) {
            SP_USERLIST->setActiveCell(Name, row);
            openSelected(RecordMode::Edit, QStringLiteral("編集対象が未選択です。"));
        }
    });
    // Enter in a search field searches: the clerk types a name and goes straight to the list.
    for (QLineEdit* edit : {TX_USRSIMEI, TX_USRKANAX, TX_USRTELNO})
        connect(edit, &QLineEdit::returnPressed, this, &GuestSearchWindow::SearchGuests);
    setEnterActsIn({TX_USRSIMEI, TX_USRKANAX, TX_USRTELNO});

    CenterForm(*this);
    InitUserList();
    TX_USRSIMEI->setFocus();
    setWindowState(Qt::WindowMaximized);
}

void GuestSearchWindow::InitUserList() {
    SP_USERLIST->setColumnHiddenAt(Id, true);
    SP_USERLIST->setMaxRows(0);
}

bool GuestSearchWindow::SearchGuests() {
    const std::optional<QList<GuestSearchRow>> rows =
        kvx::SearchGuests(TX_USRSIMEI->text(), TX_USRKANAX->text(), TX_USRTELNO->text());
    if (!rows)
        return false;
    SP_USERLIST->setMaxRows(int(rows->size()));
    for (int row = 1; row <= rows->size(); ++row) {
        const GuestSearchRow& guest = (*rows)[row - 1];
        const QString values[] = {guest.id,    guest.name,  guest.postNo, guest.adrs1,
                                  guest.adrs2, guest.telNo, guest.lastUse};
        for (int col = Id; col <= LastUse; ++col)
            SetCellText(*SP_USERLIST, col, row, values[col - 1]);
    }
    if (rows->isEmpty())
        showMessage(QStringLiteral("該当する顧客はありません。"), MsgButtons::Ok,
                    MsgIcon::Information);
    else
        SP_USERLIST->setActiveCell(Name, 1);
    return true;
}

void GuestSearchWindow::openSelected(RecordMode mode, const QString& notSelected) {
    const int row = SP_USERLIST->activeRow();
    if (row < 1 || row > SP_USERLIST->MaxRows()) {
        showMessage(notSelected, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    openGuest(mode, GetCellText(*SP_USERLIST, Id, row));
}

void GuestSearchWindow::openGuest(RecordMode mode, const QString& guestId) {
    bool changed = false;
    QString shown;
    {
        GuestWindow guest(mode, guestId, this);
        changed = showModal(guest) == Changed;
        shown = guest.guestId(); // a new guest's ID once it was saved
    }
    // The list is read again; the guest just worked on stays the current row.
    if (changed && SearchGuests()) {
        for (int row = 1; row <= SP_USERLIST->MaxRows(); ++row) {
            if (GetCellText(*SP_USERLIST, Id, row) == shown)
                SP_USERLIST->setActiveCell(Name, row);
        }
    }
}

} // namespace kvx
