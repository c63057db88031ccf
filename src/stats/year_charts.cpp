#include "stats/year_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <functional>

namespace kvx {

namespace {

const QColor kThisYear(0x1f, 0x4e, 0x9a);
const QColor kLastYear(0x70, 0x70, 0x70);

QString yearName(int year) {
    return QStringLiteral("%1年").arg(year);
}

QBarCategoryAxis* monthAxis() {
    auto* axis = new QBarCategoryAxis;
    for (int month = 1; month <= 12; ++month)
        axis->append(QStringLiteral("%1月").arg(month));
    return axis;
}

// Whole percents, or yen with thousands separators. The chart localises numbers only for a
// format with a precision.
QValueAxis* valueAxis(StatsFigure figure) {
    auto* axis = new QValueAxis;
    if (figure == StatsFigure::Occupancy) {
        axis->setLabelFormat(QStringLiteral("%.0f%"));
        axis->setTitleText(QStringLiteral("稼働率"));
    } else {
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setTitleText(QStringLiteral("円"));
    }
    return axis;
}

QLineSeries* yearLine(const QString& name, bool lastYear) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(lastYear ? kLastYear : kThisYear, lastYear ? 2 : 3,
             lastYear ? Qt::DashLine : Qt::SolidLine);
    series->setPen(pen);
    series->setPointsVisible(true);
    return series;
}

std::optional<double> valueOf(StatsFigure figure, const MonthFigures& month) {
    switch (figure) {
    case StatsFigure::Occupancy:
        if (const std::optional<double> rate = month.occupancy())
            return *rate * 100;
        return std::nullopt;
    case StatsFigure::Adr:
        return month.adr();
    case StatsFigure::RevPar:
        return month.revPar();
    case StatsFigure::Revenue:
        return month.revenue().toDouble();
    }
    return std::nullopt;
}

void addPoints(QLineSeries& series, StatsFigure figure, const QList<MonthFigures>& months) {
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (const std::optional<double> value = valueOf(figure, months[i]))
            series.append(double(i), *value);
    }
}

// The top of the value axis: the largest figure of either year (a month's revenue is its
// classes stacked); an empty year gets a scale of yen that still reads as one.
double largest(StatsFigure figure, const YearFigures& figures) {
    double top = 0;
    for (const QList<MonthFigures>* months : {&figures.months, &figures.lastYear}) {
        for (const MonthFigures& month : *months)
            top = std::max(top, valueOf(figure, month).value_or(0));
    }
    return top > 0 ? top : 1000;
}

QBarSet* barSet(const QString& name, const QBrush& brush, const QList<MonthFigures>& months,
                const std::function<double(const MonthFigures&)>& value) {
    auto* set = new QBarSet(name);
    set->setBrush(brush);
    set->setPen(QPen(brush.color(), 1));
    for (const MonthFigures& month : months)
        set->append(value(month));
    return set;
}

// This year's revenue by class stacked month by month, the year before's total as a line.
void addRevenue(QChart& chart, const YearFigures& figures) {
    auto* stacked = new QStackedBarSeries;
    stacked->append(barSet(QStringLiteral("宿泊"), QBrush(kThisYear), figures.months,
                           [](const MonthFigures& m) { return m.roomRevenue.toDouble(); }));
    stacked->append(barSet(QStringLiteral("飲食"),
                           QBrush(QColor(0xc0, 0x50, 0x00), Qt::BDiagPattern), figures.months,
                           [](const MonthFigures& m) { return m.foodRevenue.toDouble(); }));
    stacked->append(barSet(QStringLiteral("立替金等"),
                           QBrush(QColor(0x2e, 0x7d, 0x32), Qt::CrossPattern), figures.months,
                           [](const MonthFigures& m) { return m.advanceRevenue.toDouble(); }));
    stacked->setBarWidth(0.6);
    chart.addSeries(stacked);
    QLineSeries* before = yearLine(yearName(figures.year - 1) + QStringLiteral("（合計）"), true);
    addPoints(*before, StatsFigure::Revenue, figures.lastYear);
    chart.addSeries(before);
}

// The year before hatched beside this year: a month without a figure has no bar, where a line
// would run on through it.
void addYearBars(QChart& chart, StatsFigure figure, const YearFigures& figures) {
    auto* bars = new QBarSeries;
    const auto value = [figure](const MonthFigures& m) { return valueOf(figure, m).value_or(0); };
    bars->append(barSet(yearName(figures.year - 1), QBrush(kLastYear, Qt::BDiagPattern),
                        figures.lastYear, value));
    bars->append(barSet(yearName(figures.year), QBrush(kThisYear), figures.months, value));
    chart.addSeries(bars);
}

} // namespace

QString StatsFigureTitle(StatsFigure figure) {
    switch (figure) {
    case StatsFigure::Occupancy:
        return QStringLiteral("客室稼働率");
    case StatsFigure::Adr:
        return QStringLiteral("ADR（客室単価）");
    case StatsFigure::RevPar:
        return QStringLiteral("RevPAR");
    case StatsFigure::Revenue:
        return QStringLiteral("売上内訳");
    }
    return {};
}

QString StatsFigureRowLabel(StatsFigure figure) {
    return figure == StatsFigure::Revenue ? QStringLiteral("宿泊売上") : StatsFigureTitle(figure);
}

QChart* YearFigureChart(StatsFigure figure, const YearFigures& figures) {
    auto* chart = new QChart;
    chart->setTitle(StatsFigureTitle(figure) +
                    QStringLiteral("　%1年（前年 %2年）").arg(figures.year).arg(figures.year - 1));
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    // Yen grouped by thousands: the axis writes its numbers in this locale.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    chart->legend()->setAlignment(Qt::AlignBottom);

    if (figure == StatsFigure::Revenue) {
        addRevenue(*chart, figures);
    } else if (figure == StatsFigure::Adr) {
        addYearBars(*chart, figure, figures);
    } else {
        QLineSeries* before = yearLine(yearName(figures.year - 1), true);
        addPoints(*before, figure, figures.lastYear);
        QLineSeries* now = yearLine(yearName(figures.year), false);
        addPoints(*now, figure, figures.months);
        chart->addSeries(before);
        chart->addSeries(now);
    }

    QBarCategoryAxis* months = monthAxis();
    QValueAxis* values = valueAxis(figure);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(months);
        series->attachAxis(values);
    }
    // A line's legend shows its dash and points, a class of revenue its fill.
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->type() == QLegendMarker::LegendMarkerTypeXY)
            marker->setShape(QLegend::MarkerShapeFromSeries);
    }
    if (figure == StatsFigure::Occupancy) {
        values->setRange(0, 100);
        values->setTickCount(6);
    } else {
        values->setRange(0, largest(figure, figures));
        values->applyNiceNumbers();
    }
    return chart;
}

} // namespace kvx
