// Direct-mail postcards (DM印刷): the guests who accept direct mail, and the cells of one
// guest's card: the postal code spaced into its boxes, the address and the name written
// vertically, and the inn's own block where the template names its cells.
#pragma once

#include "reports/report_printing.h"
#include "spreadsheet/sheet_cells.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kvx {

class Workbook;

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

// A text for a line written top to bottom. The card's stacked text draws every character
// upright as it is, so a dash or a long-vowel mark would lie across the line: each becomes
// the upright bar "｜". Digits, half- or full-width, become kanji numerals digit by digit
// ("101" -> "一〇一"), as numbers are written in a vertical address.
QString verticalText(const QString& text);

// J3, O3, U5, P5, J5 of the card.
SheetCells postcardCells(const PostcardAddress& guest);

// The inn itself, from its profile (T_KVX_HOTEL).
struct PostcardSender {
    QString name, postNo, address1, address2, telephone;
};

// The profile; an empty sender when none is kept; nullopt when the query failed (told).
std::optional<PostcardSender> readPostcardSender();

// The cells the template names for the sender block (SENDER_NAME, SENDER_POSTNO,
// SENDER_ADDRESS1, SENDER_ADDRESS2, SENDER_TEL); empty where it names none.
struct SenderLayout {
    QString name, postNo, address1, address2, telephone;
};
SenderLayout senderLayout(const Workbook& postcardTemplate);

// The sender block: the named cells that have a text to show (the template's own text
// stays in the others). The postal code is written across, the rest top to bottom.
SheetCells senderCells(const PostcardSender& sender, const SenderLayout& layout);

// One card per guest of `ids` in that order, each with the sender block of the template in
// the report folder (none when the template cannot be read: printing tells that). A guest
// that no longer exists is skipped and named to `gone`; a failed query is told and skipped.
// nullopt when the inn profile could not be read.
std::optional<QList<KeyedCells>>
readPostcards(const QStringList& ids, const std::function<void(const QString& id)>& gone = {});

} // namespace kvx
