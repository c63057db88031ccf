#include "masters/lodging_tax_window.h"

#include "billing/bill_masters.h"
#include "billing/lodging_tax_list.h"
#include "billing/lodging_tax_rules.h"
#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "masters/master_messages.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum Column {
    ColCode = 1,
    ColName,
    ColFrom,
    ColTo,
    ColLower,
    ColUpper,
    ColAmount,
    ColRate,
    ColChild
};

// Room to add rows below the stored ones.
constexpr int kSpareRows = 10;
constexpr qint64 kLargestAmount = 999999999;

} // namespace

LodgingTaxWindow::LodgingTaxWindow(QWidget* parent)
    : FunctionKeyForm(parent), SP_SYUKUZEI(new Grid(this)), LS_SYUKUUSE(new QListWidget(this)),
      CK_HIGAERIX(new QCheckBox(
          QStringLiteral("日帰り利用（チェックイン日にチェックアウト）は入湯税を免除する"), this)),
      LB_SYUTEN(new QLabel(this)) {
    setObjectName(QStringLiteral("FR_SYUKUZEI"));
    setWindowTitle(QStringLiteral("宿泊税マスタ"));

    SP_SYUKUZEI->setObjectName(QStringLiteral("SP_SYUKUZEI"));
    defineColumns(
        *SP_SYUKUZEI,
        {
            {QStringLiteral("地域"), CellType::text(25), 110},
            {QStringLiteral("印字名称"), CellType::text(50), 180},
            {QStringLiteral("適用開始日"), CellType::text(10, InputMode::HalfWidth), 100},
            {QStringLiteral("適用終了日"), CellType::text(10, InputMode::HalfWidth), 100},
            {QStringLiteral("宿泊料金（以上）"), CellType::currency(0, kLargestAmount), 130},
            {QStringLiteral("宿泊料金（未満）"), CellType::currency(0, kLargestAmount), 130},
            {QStringLiteral("税額（1人1泊）"), CellType::currency(0, kLargestAmount), 120},
            {QStringLiteral("税率(%)"), CellType::number(0, 100, 2), 80},
            {QStringLiteral("子供免除"), CellType::checkBox(), 80},
        });
    LS_SYUKUUSE->setObjectName(QStringLiteral("LS_SYUKUUSE"));
    LS_SYUKUUSE->setMaximumWidth(150); // the rule grid's last column in sight at 1280 pixels
    CK_HIGAERIX->setObjectName(QStringLiteral("CK_HIGAERIX"));

    setFunctionCaptions({{kCopyKey, QStringLiteral("初期データ取込(F3)")},
                         {kSaveKey, QStringLiteral("保存(F5)")},
                         {kCloseKey, QStringLiteral("終了(F12)")}});
    connect(functionButton(kCopyKey), &QPushButton::clicked, this,
            &LodgingTaxWindow::copyStartingPlaces);
    connect(functionButton(kSaveKey), &QPushButton::clicked, this, &LodgingTaxWindow::save);
    connect(SP_SYUKUZEI, &Grid::textChanged, this, [this](int col, int row) {
        if (col == ColCode) {
            refreshAuthorities(checkedAuthorities());
            showSource(row);
        }
    });
    connect(SP_SYUKUZEI, &Grid::leaveCell, this,
            [this](int, int, int, int newRow) { showSource(newRow); });
    LB_SYUTEN->setObjectName(QStringLiteral("LB_SYUTEN"));
    LB_SYUTEN->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* note = new QLabel(
        QStringLiteral(
            "宿泊料金は1人1泊の素泊まり相当額、宿泊項目の単価からうち食事代を引いた額です"
            "（消費税・サービス料・入湯税は含みません）。単価とうち食事代は利用項目保守の"
            "宿泊項目で設定します。"
            "税額か税率のどちらか一方を入力します。適用終了日が空欄の行は期限なしです。"),
        this);
    note->setWordWrap(true);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("徴収する地域"), this));
    side->addWidget(LS_SYUKUUSE, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(SP_SYUKUZEI, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(body, 1);
    layout->addWidget(LB_SYUTEN);
    layout->addWidget(CK_HIGAERIX);
    layout->addWidget(functionKeyBar());

    resize(1200, 560);
    CenterForm(*this);
    load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void LodgingTaxWindow::load() {
    bool tooLarge = false;
    const std::optional<QList<LodgingTaxRule>> rules = ReadAllLodgingTaxRules(tooLarge);
    const std::optional<LodgingTaxRules> inForce =
        rules ? ReadLodgingTaxRules(tooLarge) : std::nullopt;
    const std::optional<bool> dayUseFree = inForce ? ReadDayUseBathTaxFree() : std::nullopt;
    const std::optional<QList<ListedLodgingTax>> list =
        dayUseFree ? ReadLodgingTaxList(tooLarge) : std::nullopt;
    m_list = list.value_or(QList<ListedLodgingTax>());
    if (tooLarge)
        TellAmountTooLarge();
    QList<LodgingTaxRow> rows;
    for (const LodgingTaxRule& rule : rules.value_or(QList<LodgingTaxRule>()))
        rows.append(LodgingTaxRow::of(rule));
    showRows(rows);
    refreshAuthorities(inForce ? inForce->authorities : QStringList());
    CK_HIGAERIX->setChecked(dayUseFree.value_or(false));
    showSource(SP_SYUKUZEI->activeRow());
}

void LodgingTaxWindow::showRows(const QList<LodgingTaxRow>& rows) {
    Grid& grid = *SP_SYUKUZEI;
    const QSignalBlocker quiet(&grid);
    grid.setMaxRows(int(rows.size()) + kSpareRows);
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        const LodgingTaxRow r = row <= rows.size() ? rows[row - 1] : LodgingTaxRow();
        const QString cells[] = {r.code,  r.name,   r.from, r.to,       r.lower,
                                 r.upper, r.amount, r.rate, r.childFree};
        for (int col = ColCode; col <= ColChild; ++col)
            SetCellText(grid, col, row, cells[col - 1]);
    }
}

QList<LodgingTaxRow> LodgingTaxWindow::gridRows() const {
    const Grid& grid = *SP_SYUKUZEI;
    QList<LodgingTaxRow> rows;
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        const auto cell = [&](int col) { return GetCellText(grid, col, row); };
        rows.append({cell(ColCode), cell(ColName), cell(ColFrom), cell(ColTo), cell(ColLower),
                     cell(ColUpper), cell(ColAmount), cell(ColRate),
                     cell(ColChild) == u"1" ? QStringLiteral("1") : QString()});
    }
    return rows;
}

void LodgingTaxWindow::refreshAuthorities(const QStringList& inForce) {
    QStringList codes;
    for (const LodgingTaxRow& row : gridRows()) {
        const QString code = row.code.trimmed();
        if (!code.isEmpty() && !codes.contains(code, Qt::CaseInsensitive))
            codes.append(code);
    }
    LS_SYUKUUSE->clear();
    for (const QString& code : codes) {
        auto* item = new QListWidgetItem(code, LS_SYUKUUSE);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(inForce.contains(code, Qt::CaseInsensitive) ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
}

QStringList LodgingTaxWindow::checkedAuthorities() const {
    QStringList codes;
    for (int i = 0; i < LS_SYUKUUSE->count(); ++i) {
        if (LS_SYUKUUSE->item(i)->checkState() == Qt::Checked)
            codes.append(LS_SYUKUUSE->item(i)->text());
    }
    return codes;
}

void LodgingTaxWindow::showSource(int row) {
    const QString code = row > 0 ? GetCellText(*SP_SYUKUZEI, ColCode, row).trimmed() : QString();
    const QString from = row > 0 ? GetCellText(*SP_SYUKUZEI, ColFrom, row).trimmed() : QString();
    // The listed row of the same first night, else the place's first.
    const ListedLodgingTax* match = nullptr;
    for (const ListedLodgingTax& entry : m_list) {
        if (code.isEmpty() || entry.rule.code.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (!match)
            match = &entry;
        if (entry.rule.from.toString(QStringLiteral("yyyy/MM/dd")) == from) {
            match = &entry;
            break;
        }
    }
    if (code.isEmpty())
        LB_SYUTEN->setText(QStringLiteral("出典："));
    else if (!match)
        LB_SYUTEN->setText(QStringLiteral("出典：") + code +
                           QStringLiteral("は宿泊税の一覧にない地域です（この宿で入力した行）。"));
    else
        LB_SYUTEN->setText(QStringLiteral("出典（") + code + QStringLiteral("）：") +
                           (match->source.isEmpty() ? QStringLiteral("記載なし") : match->source));
}

void LodgingTaxWindow::copyStartingPlaces() {
    QList<LodgingTaxRow> rows;
    QStringList codes;
    for (const LodgingTaxRow& row : gridRows()) {
        if (!row.kept())
            continue;
        rows.append(row);
        codes.append(row.code.trimmed());
    }
    // The inn's own rows of a place stay as they are: only places it has none of come in.
    for (const ListedLodgingTax& listed : m_list) {
        if (!codes.contains(listed.rule.code, Qt::CaseInsensitive))
            rows.append(LodgingTaxRow::of(listed.rule));
    }
    const QStringList inForce = checkedAuthorities();
    showRows(rows);
    refreshAuthorities(inForce);
}

void LodgingTaxWindow::save() {
    if (!confirmSave())
        return;
    const QList<LodgingTaxRow> rows = gridRows();
    if (const QString problem = LodgingTaxSaveProblem(rows); !problem.isEmpty()) {
        showInputError(problem);
        return;
    }
    SaveTransaction transaction;
    if (!transaction.begin())
        return;
    for (const QString& sql :
         LodgingTaxSaveStatements(rows, checkedAuthorities(), CK_HIGAERIX->isChecked())) {
        if (!transaction.exec(sql))
            return;
    }
    if (!transaction.commit())
        return;
    markChanged();
    showSaved();
}

} // namespace kvx
