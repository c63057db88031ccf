#include "masters/room_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "masters/master_messages.h"
#include "masters/room_rows.h"
#include "messages/message_box.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Room name and size as long as ROOMNAME CHAR(10) and ROOMSIZE CHAR(8) store them.
constexpr int kNameLength = 10;
constexpr int kSizeLength = 8;
constexpr int kMemoLength = 30;

} // namespace

RoomWindow::RoomWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_MSTROOMX"));
    setWindowTitle(QStringLiteral("部屋マスタ保守"));

    SP_ROOMXXXX = new Grid(this);
    SP_ROOMXXXX->setObjectName(QStringLiteral("SP_ROOMXXXX"));
    defineColumns(*SP_ROOMXXXX,
                  {{QStringLiteral("ID"), CellType::text(6, InputMode::HalfWidth), 60},
                   {QStringLiteral("部屋名称"), CellType::text(kNameLength), 160},
                   {QStringLiteral("広さ"), CellType::text(kSizeLength), 120},
                   {QStringLiteral("標準利用人数"), CellType::number(1, 99), 110},
                   {QStringLiteral("備考・メモ"), CellType::text(kMemoLength), 360}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SP_ROOMXXXX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {2, QStringLiteral("行削除(F3)")},
                         {4, QStringLiteral("保存(F5)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &RoomWindow::addRow);
    connect(functionButton(2), &QPushButton::clicked, this, &RoomWindow::deleteRow);
    connect(functionButton(4), &QPushButton::clicked, this, &RoomWindow::save);

    CenterForm(*this);
    SP_ROOMXXXX->setColumnHiddenAt(Id, true);
    loadGrid();
    setWindowState(Qt::WindowMaximized);
}

void RoomWindow::loadGrid() {
    SP_ROOMXXXX->setMaxRows(0);
    const std::optional<QList<RoomRow>> rooms = storedRooms();
    if (!rooms)
        return;
    SP_ROOMXXXX->setMaxRows(int(rooms->size())); // every room, however many
    for (int row = 1; row <= rooms->size(); ++row) {
        const RoomRow& room = rooms->at(row - 1);
        const QString* const cells[] = {&room.id, &room.name, &room.size, &room.capacity,
                                        &room.memo};
        for (int col = Id; col <= Memo; ++col) {
            // A room stored without capacity shows an empty cell, not 0.
            if (col != Capacity || !room.capacity.isEmpty())
                SetCellText(*SP_ROOMXXXX, col, row, *cells[col - 1]);
        }
    }
}

void RoomWindow::addRow() {
    const int row = SP_ROOMXXXX->MaxRows() + 1;
    InsertGridRow(*SP_ROOMXXXX, row, 1);
    SP_ROOMXXXX->setFocus();
    SP_ROOMXXXX->setActiveCell(Name, row);
}

void RoomWindow::deleteRow() {
    const int row = SP_ROOMXXXX->activeRow();
    if (row < 1 || row > SP_ROOMXXXX->MaxRows())
        return;
    if (showMessage(QString::number(row) + QStringLiteral("行目を削除してもよろしいですか？"),
                    MsgButtons::OkCancel, MsgIcon::None, SYSTEM_TITLE,
                    kCancelPreselected) != MsgResult::Ok) {
        SP_ROOMXXXX->setFocus();
        return;
    }
    // A stored room goes from the table at once, outside any transaction.
    const QString id = GetCellText(*SP_ROOMXXXX, Id, row);
    if (!id.isEmpty()) {
        QString sql = roomDeleteSql(id);
        qint32 flag = 0;
        if (!G_DB || !G_DB->GF_ADOSQEXE(sql, flag))
            return;
    }
    DeleteGridRow(*SP_ROOMXXXX, row, 1);
    SP_ROOMXXXX->setFocus();
}

void RoomWindow::save() {
    if (!confirmSave())
        return;
    QList<RoomRow> rooms;
    for (int row = 1; row <= SP_ROOMXXXX->MaxRows(); ++row) {
        rooms.append({GetCellText(*SP_ROOMXXXX, Id, row), GetCellText(*SP_ROOMXXXX, Name, row),
                      GetCellText(*SP_ROOMXXXX, Size, row),
                      GetCellText(*SP_ROOMXXXX, Capacity, row),
                      GetCellText(*SP_ROOMXXXX, Memo, row)});
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    // Numbers given to new rooms; shown in the grid once the save is committed, and kept.
    const auto numbered = saveRooms(transaction, rooms, CurrentStamp());
    if (!numbered || !transaction.commit())
        return;
    for (const auto& [index, id] : *numbered)
        SetCellText(*SP_ROOMXXXX, Id, int(index) + 1, id);
    showSaved();
}

} // namespace kvx
