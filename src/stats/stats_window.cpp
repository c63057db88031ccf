#include "stats/stats_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/workbook_preview.h"
#include "grid/grid.h"
#include "messages/message_box.h"
#include "stats/year_figures_print.h"
#include "stats/year_table.h"

#include <QApplication>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kvx {

namespace {

constexpr int kFirstYear = 1902; // the year before it is the first the dates hold
constexpr int kLabelColumnWidth = 140;

const QString kHelp = QStringLiteral("←→ 図の切替　PageUp/PageDown 前年・翌年");

// The definition of the figure the chart shows, as the printout gives it.
QString definitionOf(StatsFigure figure) {
    const QString prefix =
        (figure == StatsFigure::Revenue ? QStringLiteral("売上") : StatsFigureTitle(figure)) +
        u'＝';
    for (const QString& line : YearFigureDefinitions()) {
        if (line.startsWith(prefix))
            return line;
    }
    return {};
}

int lastYear() {
    return QDate::currentDate().year() + 1; // the bookings of next year
}

} // namespace

StatsWindow::StatsWindow(int year, QWidget* parent)
    : FunctionKeyForm(parent), m_year(year > 0 ? year : QDate::currentDate().year()) {
    setObjectName(QStringLiteral("FR_EIGYOTOK"));
    setWindowTitle(QStringLiteral("営業統計"));

    LB_YEARXXXX = new QLabel(this);
    LB_YEARXXXX->setObjectName(QStringLiteral("LB_YEARXXXX"));
    QFont yearFont = LB_YEARXXXX->font();
    yearFont.setPointSizeF(yearFont.pointSizeF() * 1.3);
    yearFont.setBold(true);
    LB_YEARXXXX->setFont(yearFont);
    auto* help = new QLabel(kHelp, this);
    CH_EIGYOTOK = new QChartView(this);
    CH_EIGYOTOK->setObjectName(QStringLiteral("CH_EIGYOTOK"));
    CH_EIGYOTOK->setRenderHint(QPainter::Antialiasing);
    CH_EIGYOTOK->setFocusPolicy(Qt::NoFocus);
    CH_EIGYOTOK->setMinimumHeight(240);
    LB_TEIGIXXX = new QLabel(this);
    LB_TEIGIXXX->setObjectName(QStringLiteral("LB_TEIGIXXX"));

    SP_EIGYOTOK = new Grid(this);
    SP_EIGYOTOK->setObjectName(QStringLiteral("SP_EIGYOTOK"));
    CellType label = CellType::text();
    CellType number = CellType::text();
    number.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QList<GridColumn> columns{{QStringLiteral("項目"), label, kLabelColumnWidth}};
    for (int month = 1; month <= 12; ++month)
        columns.append({QStringLiteral("%1月").arg(month), number, 80});
    columns.append({QStringLiteral("年計"), number, 100});
    defineColumns(*SP_EIGYOTOK, columns);
    // The months share the width left; the year's column takes what its sums need.
    QHeaderView* header = SP_EIGYOTOK->horizontalHeader();
    header->setMinimumSectionSize(40);
    for (int month = 1; month <= 12; ++month)
        header->setSectionResizeMode(month, QHeaderView::Stretch);
    header->setSectionResizeMode(13, QHeaderView::ResizeToContents);
    SP_EIGYOTOK->setReadOnly(true);
    SP_EIGYOTOK->setRowSelect(true);
    SP_EIGYOTOK->setRowHeadersVisible(false);
    SP_EIGYOTOK->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* top = new QHBoxLayout;
    top->addWidget(LB_YEARXXXX);
    top->addSpacing(24);
    top->addWidget(help);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CH_EIGYOTOK, 3);
    layout->addWidget(LB_TEIGIXXX);
    layout->addWidget(SP_EIGYOTOK, 2);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{kOccupancyKey, QStringLiteral("稼働率(F1)")},
                         {kAdrKey, QStringLiteral("ADR(F2)")},
                         {kRevParKey, QStringLiteral("RevPAR(F3)")},
                         {kRevenueKey, QStringLiteral("売上内訳(F4)")},
                         {kYearBackKey, QStringLiteral("前年(F5)")},
                         {kYearOnKey, QStringLiteral("翌年(F6)")},
                         {kPrintKey, QStringLiteral("印刷(F11)")},
                         {kCloseKey, QStringLiteral("終了(F12)")}});
    const int figureKeys[] = {kOccupancyKey, kAdrKey, kRevParKey, kRevenueKey};
    for (int i = 0; i < int(std::size(figureKeys)); ++i)
        connect(functionButton(figureKeys[i]), &QPushButton::clicked, this,
                [this, figure = kStatsFigures[i]] { showFigure(figure); });
    connect(functionButton(kYearBackKey), &QPushButton::clicked, this,
            [this] { showYear(m_year - 1); });
    connect(functionButton(kYearOnKey), &QPushButton::clicked, this,
            [this] { showYear(m_year + 1); });
    connect(functionButton(kPrintKey), &QPushButton::clicked, this, &StatsWindow::print);

    CenterForm(*this);
    setWindowState(Qt::WindowMaximized);
    m_year = std::clamp(m_year, kFirstYear, lastYear());
    LB_YEARXXXX->setText(QStringLiteral("%1年（前年 %2年）").arg(m_year).arg(m_year - 1));
    SP_EIGYOTOK->setFocus();
}

QChart* StatsWindow::chart() const {
    return CH_EIGYOTOK->chart();
}

void StatsWindow::showEvent(QShowEvent* event) {
    FunctionKeyForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The window first, then the figures: reading them takes longer than opening it.
    QTimer::singleShot(0, this, &StatsWindow::readFigures);
}

void StatsWindow::showYear(int year) {
    if (year < kFirstYear || year > lastYear() || year == m_year)
        return;
    m_year = year;
    LB_YEARXXXX->setText(QStringLiteral("%1年（前年 %2年）").arg(m_year).arg(m_year - 1));
    readFigures();
}

void StatsWindow::readFigures() {
    const QDate first(m_year - 1, 1, 1);
    constexpr int kMonths = 24;
    QDate from; // the first and last month not read yet
    QDate to;
    for (int i = 0; i < kMonths; ++i) {
        const QDate month = first.addMonths(i);
        if (m_months.contains(month))
            continue;
        if (!from.isValid())
            from = month;
        to = month;
    }
    if (from.isValid()) {
        LB_TEIGIXXX->setText(QStringLiteral("集計しています…"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The window and its message on the screen before the reading holds it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int count = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
        const std::optional<QList<MonthFigures>> read = ReadMonthFigures(from, count);
        QApplication::restoreOverrideCursor();
        if (read) {
            for (const MonthFigures& month : *read)
                m_months.insert(month.month, month);
        }
    }
    m_figures.reset();
    YearFigures figures;
    figures.year = m_year;
    for (int i = 0; i < kMonths; ++i) {
        const auto month = m_months.constFind(first.addMonths(i));
        if (month == m_months.cend())
            break; // the session told why
        (i < 12 ? figures.lastYear : figures.months).append(*month);
    }
    if (figures.months.size() == 12)
        m_figures = figures;
    functionButton(kYearBackKey)->setEnabled(m_year > kFirstYear);
    functionButton(kYearOnKey)->setEnabled(m_year < lastYear());
    fillTable();
    showFigure(m_figure);
}

void StatsWindow::fillTable() {
    const QList<QStringList> rows = m_figures ? YearFiguresRows(*m_figures) : QList<QStringList>();
    SP_EIGYOTOK->setMaxRows(int(std::max<qsizetype>(0, rows.size() - 1)));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            SP_EIGYOTOK->SetText(int(c + 1), int(r), rows[r][c]);
    }
}

void StatsWindow::showFigure(StatsFigure figure) {
    m_figure = figure;
    // Without figures the chart is empty, never another year's.
    QChart* old = CH_EIGYOTOK->chart();
    CH_EIGYOTOK->setChart(m_figures ? YearFigureChart(figure, *m_figures) : new QChart);
    delete old;
    if (!m_figures) {
        LB_TEIGIXXX->setText(QStringLiteral("営業統計を集計できませんでした。"));
        return;
    }
    LB_TEIGIXXX->setText(definitionOf(figure));
    // The table follows: the figure's rows at its top, its own row chosen.
    const QString label = StatsFigureRowLabel(figure);
    for (int row = 1; row <= SP_EIGYOTOK->MaxRows(); ++row) {
        if (SP_EIGYOTOK->GetText(1, row) == label) {
            SP_EIGYOTOK->setActiveCell(1, row);
            SP_EIGYOTOK->scrollTo(SP_EIGYOTOK->model()->index(row - 1, 0),
                                  QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

void StatsWindow::stepFigure(int direction) {
    const int count = int(std::size(kStatsFigures));
    showFigure(kStatsFigures[(int(m_figure) + direction + count) % count]);
}

void StatsWindow::print() {
    if (!m_figures) {
        showMessage(QStringLiteral("印刷するデータが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray pdf = YearFiguresPdf(*m_figures);
    QApplication::restoreOverrideCursor();
    PreviewDrawnPdf(this, QStringLiteral("営業統計%1").arg(m_year), pdf);
}

bool StatsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
                stepFigure(key->key() == Qt::Key_Left ? -1 : 1);
                return true;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                showYear(m_year + (key->key() == Qt::Key_PageUp ? -1 : 1));
                return true;
            default:
                break;
            }
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

} // namespace kvx
