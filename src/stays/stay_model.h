// The stay window's content as plain data: the header, the open lines of the four grids and
// the totals per receipt number. The window shows it; kvxctl stay prints it as text.
#pragma once

#include "keys/stay_key.h"
#include "stays/charge_lines.h"
#include "stays/stay_header.h"
#include "stays/stay_totals.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kvx {

struct StayModel {
    StayHeader header;
    std::array<QList<ChargeLine>, kLineGrids> lines;
    QList<ReceiptGroup> issued; // the receipts already issued
};

// The stored stay with its open lines; nullopt when it is not stored or could not be read.
std::optional<StayModel> LoadStayModel(const StayKey& key);

// The persons, nights and usage class as the header holds them (as typed); what cannot be
// read counts as none.
BillInput StayBillFacts(const StayHeader& header);

// The quantity a lodging item starts with: the persons it is for (the children for a child
// item) times the nights, each at least one.
qint64 LodgingQuantity(const BillInput& facts, bool childItem);

// One row of the totals: a receipt number's bill, or the sum of them.
struct ReceiptFigures {
    Currency used; // the lines, coupons and deposits taken off
    Currency service;
    Currency taxStandard;
    Currency taxReduced;
    Currency bathTax;
    Currency lodgingTax;
    Currency total;
    static ReceiptFigures of(const Bill& bill);
    [[nodiscard]] bool add(const ReceiptFigures& other);
};

// The captions of the totals' columns, the rates of `rules` in them: "利用額", "サービス料",
// "消費税10%", "消費税8%", "入湯税", "宿泊税" (only where it is levied), "合計".
QStringList ReceiptFigureCaptions(const BillRules& rules);
// The figures in those columns as whole yen with separators.
QStringList ReceiptFigureCells(const ReceiptFigures& figures, const BillRules& rules = {});
// Each receipt number with lines ("領収書１" …) and then the sum ("合計"); nullopt when the
// sum does not fit in money.
struct ReceiptFigureRow {
    QString caption;
    int receipt = -1; // 0..4, -1 for the sum
    ReceiptFigures figures;
};
std::optional<QList<ReceiptFigureRow>> ReceiptFigureRows(const StayTotals& totals);

// The stay's receipts already issued, summed as they were issued (a receipt issued before its
// figures were kept, as computed now); `count` 0 when none. Nullopt when they could not be
// read or do not fit in money (the user was told).
struct IssuedFigures {
    int count = 0;
    ReceiptFigures figures;
};
std::optional<IssuedFigures> ReadIssuedFigures(const StayKey& key, const BillMasters& masters);

// "発行済（2枚）": the caption of the issued receipts' row.
QString IssuedFiguresCaption(int count);

// The model as kvxctl prints it: sections of tab-separated lines (README).
QString StayModelText(const StayModel& model, const StayTotals& totals, const BillMasters& masters,
                      const IssuedFigures& issued = {});

} // namespace kvx
