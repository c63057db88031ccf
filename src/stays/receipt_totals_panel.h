// The stay window's totals: one row per receipt number as its statement will print it (the
// lines, service charge, tax at each rate, bath tax, 宿泊税 where levied, total), their sum,
// and the stay's receipts already issued as they were issued. Shows figures; computes none.
#pragma once

#include "billing/bill.h"
#include "stays/stay_model.h"

#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace kvx {

class ReceiptTotalsPanel : public QWidget {
public:
    explicit ReceiptTotalsPanel(QWidget* parent = nullptr);

    // Each receipt number with lines and their sum (none when they do not fit in money: no
    // figures rather than wrong ones), the issued receipts, columns captioned by `rules`.
    void showFigures(const std::optional<QList<ReceiptFigureRow>>& rows,
                     const std::optional<IssuedFigures>& issued, const BillRules& rules);

    static constexpr int kColumns = 7;
    static constexpr int kTotalColumn = 5;
    QLabel* receiptFigure(int receipt, int col) const { return m_receipts.at(receipt).at(col); }
    QLabel* sumFigure(int col) const { return m_sum.at(col); }
    QLabel* issuedCaption() const { return m_issuedCaption; }
    QLabel* issuedFigure(int col) const { return m_issued.at(col); }

private:
    static constexpr int kReducedTaxColumn = 3;
    static constexpr int kLodgingTaxColumn = 6;
    using Row = std::array<QLabel*, kColumns>;
    std::array<QLabel*, kColumns> m_captions{};
    std::array<Row, 5> m_receipts{};
    Row m_sum{};
    QLabel* m_issuedCaption;
    Row m_issued{};
};

} // namespace kvx
