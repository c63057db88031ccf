// Direct-mail postcards (DM印刷): the guests who accept direct mail, and the cells of one
// guest's card: the postal code spaced into its boxes, the address and the name, written
// vertically, with full-width dashes turned into vertical bars.
#pragma once

#include "spreadsheet/sheet_cells.h"

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

inline const QString kPostcardTemplate = QStringLiteral("はがきひな形.xlsx");

struct DirectMailGuest {
    QString id;
    QString listText; // NAME1 + NAME2 + "　" + ADRS1 + ADRS2
};

// Every guest with DMSEND = 1, in ID order; nullopt when the query failed.
std::optional<QList<DirectMailGuest>> readDirectMailGuests();

struct PostcardAddress {
    QString postNo;
    QString adrs1, adrs2, adrs3;
    QString name1, name2;
};

// The guest `id`; nullopt when there is none or the query failed (*failed tells which).
std::optional<PostcardAddress> readPostcardAddress(const QString& id, bool* failed = nullptr);

// "123" -> "1 2 3": a half-width blank after every character but the last.
QString spacedText(const QString& text);

// J3, O3, U5, P5, J5 of the card.
SheetCells postcardCells(const PostcardAddress& guest);

} // namespace kvx
