#include "baths/bath_window.h"

#include "baths/bath_rows.h"
#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "masters/master_messages.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace kvx {

namespace {

enum Column { Code = 1, Name, Kind, ChangeDays, ChlorineMin, ChlorineMax, MeasuresPerDay };

const QString kKinds =
    BathKindText(BathKind::Circulating) + u'\t' + BathKindText(BathKind::FreeFlowing);

// The first column whose value alone the check refuses (the rest as a new bath has them);
// the lower limit when only the pair is wrong.
int faultColumn(const Bath& typed) {
    const std::pair<int, std::function<void(Bath&)>> fields[] = {
        {Name, [&](Bath& b) { b.name = typed.name; }},
        {ChangeDays, [&](Bath& b) { b.changeDays = typed.changeDays; }},
        {ChlorineMin, [&](Bath& b) { b.chlorineMin = typed.chlorineMin; }},
        {ChlorineMax, [&](Bath& b) { b.chlorineMax = typed.chlorineMax; }},
        {MeasuresPerDay, [&](Bath& b) { b.measuresPerDay = typed.measuresPerDay; }},
    };
    for (const auto& [col, take] : fields) {
        Bath alone;
        alone.code = 1;
        alone.name = QStringLiteral("-");
        take(alone);
        if (!BathProblem(alone).isEmpty())
            return col;
    }
    return ChlorineMin;
}

} // namespace

BathWindow::BathWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_MSTYOKUS"));
    setWindowTitle(QStringLiteral("浴槽マスタ保守"));

    SP_YOKUSOXX = new Grid(this);
    SP_YOKUSOXX->setObjectName(QStringLiteral("SP_YOKUSOXX"));
    CellType centred = CellType::text(4, InputMode::HalfWidth);
    centred.alignment = Qt::AlignCenter;
    // The limits are typed as text, so that "0.4" and ".4" read as the clerk means them.
    CellType chlorine = CellType::text(5, InputMode::HalfWidth);
    chlorine.alignment = Qt::AlignRight | Qt::AlignVCenter;
    defineColumns(*SP_YOKUSOXX, {{QStringLiteral("コード"), centred, 60},
                                 {QStringLiteral("浴槽名"), CellType::text(50), 240},
                                 {QStringLiteral("方式"), CellType::comboBox(), 110},
                                 {QStringLiteral("換水間隔（日）"), CellType::number(1, 365), 120},
                                 {QStringLiteral("塩素下限 mg/L"), chlorine, 120},
                                 {QStringLiteral("塩素上限 mg/L"), chlorine, 120},
                                 {QStringLiteral("測定回数／日"), CellType::number(1, 24), 110}});
    SP_YOKUSOXX->setLocked(Code, -1, true);
    SP_YOKUSOXX->setEntryWalk(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SP_YOKUSOXX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("行追加(F2)")},
                         {ChangeDays, QStringLiteral("保存(F5)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &BathWindow::addRow);
    connect(functionButton(4), &QPushButton::clicked, this, &BathWindow::save);

    CenterForm(*this);
    loadGrid();
    setWindowState(Qt::WindowMaximized);
}

void BathWindow::loadGrid() {
    SP_YOKUSOXX->setMaxRows(0);
    const std::optional<QList<Bath>> baths = LoadBaths();
    if (!baths)
        return;
    SP_YOKUSOXX->setMaxRows(int(baths->size()));
    for (int row = 1; row <= baths->size(); ++row) {
        const Bath& b = baths->at(row - 1);
        SP_YOKUSOXX->setComboList(Kind, row, kKinds);
        SP_YOKUSOXX->SetText(Code, row, QString::number(b.code));
        SP_YOKUSOXX->SetText(Name, row, b.name);
        SP_YOKUSOXX->SetText(Kind, row, BathKindText(b.kind));
        SP_YOKUSOXX->SetText(ChangeDays, row, QString::number(b.changeDays));
        SP_YOKUSOXX->SetText(ChlorineMin, row, ChlorineText(b.chlorineMin));
        SP_YOKUSOXX->SetText(ChlorineMax, row, ChlorineText(b.chlorineMax));
        SP_YOKUSOXX->SetText(MeasuresPerDay, row, QString::number(b.measuresPerDay));
    }
    SP_YOKUSOXX->setLocked(Code, -1, true);
}

void BathWindow::addRow() {
    int code = 0;
    for (int row = 1; row <= SP_YOKUSOXX->MaxRows(); ++row)
        code = std::max(code, SP_YOKUSOXX->GetText(Code, row).toInt());
    const int row = SP_YOKUSOXX->MaxRows() + 1;
    InsertGridRow(*SP_YOKUSOXX, row, 1);
    // A new bath starts from the common rule: circulating, weekly, 0.4 to 1.0, twice a day.
    const Bath fresh;
    SP_YOKUSOXX->setComboList(Kind, row, kKinds);
    SP_YOKUSOXX->SetText(Code, row, QString::number(code + 1));
    SP_YOKUSOXX->SetText(Kind, row, BathKindText(fresh.kind));
    SP_YOKUSOXX->SetText(ChangeDays, row, QString::number(fresh.changeDays));
    SP_YOKUSOXX->SetText(ChlorineMin, row, ChlorineText(fresh.chlorineMin));
    SP_YOKUSOXX->SetText(ChlorineMax, row, ChlorineText(fresh.chlorineMax));
    SP_YOKUSOXX->SetText(MeasuresPerDay, row, QString::number(fresh.measuresPerDay));
    SP_YOKUSOXX->setLocked(Code, row, true);
    SP_YOKUSOXX->setFocus();
    SP_YOKUSOXX->setActiveCell(Name, row);
}

void BathWindow::save() {
    if (!confirmSave())
        return;
    QList<Bath> baths;
    // Every row is checked before any is written, so a fault leaves the table as it was.
    for (int row = 1; row <= SP_YOKUSOXX->MaxRows(); ++row) {
        Bath b;
        b.code = SP_YOKUSOXX->GetText(Code, row).toInt();
        b.name = SP_YOKUSOXX->GetText(Name, row);
        b.kind = ParseBathKind(SP_YOKUSOXX->GetText(Kind, row)).value_or(BathKind::Circulating);
        b.changeDays = SP_YOKUSOXX->GetText(ChangeDays, row).toInt();
        b.measuresPerDay = SP_YOKUSOXX->GetText(MeasuresPerDay, row).toInt();
        // A limit that is no number reads as -1, which the check refuses.
        b.chlorineMin = ParseChlorine(SP_YOKUSOXX->GetText(ChlorineMin, row)).value_or(-1);
        b.chlorineMax = ParseChlorine(SP_YOKUSOXX->GetText(ChlorineMax, row)).value_or(-1);
        if (const QString problem = BathProblem(b); !problem.isEmpty()) {
            showInputError(QString::number(row) + QStringLiteral("行目：") + problem);
            SP_YOKUSOXX->setFocus();
            SP_YOKUSOXX->setActiveCell(faultColumn(b), row);
            return;
        }
        baths << b;
    }
    for (const Bath& b : baths) {
        QString problem;
        if (!SaveBath(b, problem)) {
            if (!problem.isEmpty())
                showInputError(problem);
            return;
        }
    }
    markChanged();
    showSaved();
}

} // namespace kvx
