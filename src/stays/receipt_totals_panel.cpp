/*
 * Shows a panel of receipt figures: a caption row, one row per receipt number, a sum row, and a
 * row for what was already issued, each with kColumns amount labels. The constructor makes and
 * names every label once. showFigures then clears them all and fills only what the rows and the
 * issued figures give. It also hides the reduced-rate and 宿泊税 columns where nothing needs them.
 */
#include "stays/receipt_totals_panel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace kvx {

namespace {

// Each amount starts as 0, right-aligned in a sunken frame.
QLabel* amountLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(50);
    return label;
}

} // namespace

ReceiptTotalsPanel::ReceiptTotalsPanel(QWidget* parent)
    : QWidget(parent), m_issuedCaption(new QLabel(this)) {
    for (int col = 0; col < kColumns; ++col) {
        m_captions[col] = new QLabel(this);
        m_captions[col]->setAlignment(Qt::AlignCenter);
        for (int i = 0; i < int(m_receipts.size()); ++i) {
            m_receipts[i][col] =
                amountLabel(this, col == 0 ? QStringLiteral("LB_RYOSYKEI_%1").arg(i)
                                           : QStringLiteral("LB_RYOSYKEI_%1_%2").arg(i).arg(col));
        }
        // LB_RIYOKEIX and LB_RIYOALLX: the sum of the lines and the total of every receipt.
        m_sum[col] =
            amountLabel(this, col == 0              ? QStringLiteral("LB_RIYOKEIX")
                              : col == kTotalColumn ? QStringLiteral("LB_RIYOALLX")
                                                    : QStringLiteral("LB_RIYOKEIX_%1").arg(col));
        m_issued[col] = amountLabel(this, QStringLiteral("LB_HAKKOZM_%1").arg(col));
    }
    m_issuedCaption->setObjectName(QStringLiteral("LB_HAKKOZMX"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    // 宿泊税 stands before the total.
    const auto place = [](int col) {
        return col == kLodgingTaxColumn ? kTotalColumn + 1
               : col == kTotalColumn    ? kLodgingTaxColumn + 1
                                        : col + 1;
    };
    const auto addRow = [&](int row, QLabel* caption, const Row& labels) {
        grid->addWidget(caption, row, 0);
        for (int col = 0; col < kColumns; ++col)
            grid->addWidget(labels[col], row, place(col));
    };
    for (int col = 0; col < kColumns; ++col)
        grid->addWidget(m_captions[col], 0, place(col));
    for (int i = 0; i < int(m_receipts.size()); ++i)
        addRow(i + 1, new QLabel(QStringLiteral("領収書%1").arg(QChar(u'１' + i)), this),
               m_receipts[i]);
    addRow(int(m_receipts.size()) + 1, new QLabel(QStringLiteral("合計"), this), m_sum);
    addRow(int(m_receipts.size()) + 2, m_issuedCaption, m_issued);
}

void ReceiptTotalsPanel::showFigures(const std::optional<QList<ReceiptFigureRow>>& rows,
                                     const std::optional<IssuedFigures>& issued,
                                     const BillRules& rules) {
    const bool lodgingTax = rules.lodgingTax.inForce();
    // The figures in the order of the panel's columns: 宿泊税, where levied, before the total.
    const auto inColumns = [lodgingTax](QStringList cells) {
        if (lodgingTax)
            cells.swapItemsAt(kTotalColumn, kLodgingTaxColumn);
        return cells;
    };
    // cells.value gives an empty string past the end of the list, so an empty list clears a whole
    // row.
    const auto show = [](const Row& labels, const QStringList& cells) {
        for (int col = 0; col < kColumns; ++col)
            labels[col]->setText(cells.value(col));
    };
    const QStringList captions = inColumns(ReceiptFigureCaptions(rules));
    for (int col = 0; col < kColumns; ++col)
        m_captions[col]->setText(captions.value(col));
    // A number without lines shows nothing: no receipt will be printed for it.
    for (const Row& row : m_receipts)
        show(row, {});
    show(m_sum, {});
    // Issued receipts are facts: shown as they were issued, apart from what is still open.
    const bool anyIssued = issued && issued->count > 0;
    m_issuedCaption->setText(anyIssued ? IssuedFiguresCaption(issued->count) : QString());
    show(m_issued,
         anyIssued ? inColumns(ReceiptFigureCells(issued->figures, rules)) : QStringList());
    // The reduced column shows when the issued figures or any receipt row carry reduced tax.
    bool reduced = anyIssued && issued->figures.taxReduced != Currency();
    for (const ReceiptFigureRow& row : rows.value_or(QList<ReceiptFigureRow>())) {
        // A row with a negative receipt index fills the sum row. When rows is nullopt, only the
        // cleared rows and the issued row remain.
        show(row.receipt >= 0 ? m_receipts[row.receipt] : m_sum,
             inColumns(ReceiptFigureCells(row.figures, rules)));
        reduced = reduced || row.figures.taxReduced != Currency();
    }
    // The reduced rate's column only where a receipt charges it: the panel stays narrow.
    const auto showColumn = [this](int col, bool shown) {
        m_captions[col]->setVisible(shown);
        for (const Row& row : m_receipts)
            row[col]->setVisible(shown);
        m_sum[col]->setVisible(shown);
        m_issued[col]->setVisible(shown);
    };
    showColumn(kReducedTaxColumn, reduced);
    showColumn(kLodgingTaxColumn, lodgingTax);
}

} // namespace kvx
