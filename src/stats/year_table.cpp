#include "stats/year_table.h"

#include <QLocale>
#include <cmath>

namespace kvx {

namespace {

enum class Kind { Count, Yen, Rate };

struct Figure {
    const char16_t* label;
    Kind kind;
    std::optional<double> (*value)(const MonthFigures&);
};

std::optional<double> counted(qint64 n) {
    return double(n);
}

std::optional<double> yen(Currency amount) {
    return amount.toDouble();
}

const Figure kFigures[] = {
    {u"販売可能客室数", Kind::Count,
     [](const MonthFigures& m) { return counted(m.roomsAvailable); }},
    {u"販売客室数", Kind::Count, [](const MonthFigures& m) { return counted(m.roomsSold); }},
    {u"客室稼働率", Kind::Rate, [](const MonthFigures& m) { return m.occupancy(); }},
    {u"延べ宿泊者数", Kind::Count, [](const MonthFigures& m) { return counted(m.guestNights); }},
    {u"定員稼働率", Kind::Rate, [](const MonthFigures& m) { return m.capacityOccupancy(); }},
    {u"宿泊組数", Kind::Count, [](const MonthFigures& m) { return counted(m.stays); }},
    {u"宿泊客数", Kind::Count, [](const MonthFigures& m) { return counted(m.guests); }},
    {u"宿泊売上", Kind::Yen, [](const MonthFigures& m) { return yen(m.roomRevenue); }},
    {u"飲食売上", Kind::Yen, [](const MonthFigures& m) { return yen(m.foodRevenue); }},
    {u"立替金等", Kind::Yen, [](const MonthFigures& m) { return yen(m.advanceRevenue); }},
    {u"売上合計", Kind::Yen, [](const MonthFigures& m) { return yen(m.revenue()); }},
    {u"ADR（客室単価）", Kind::Yen, [](const MonthFigures& m) { return m.adr(); }},
    {u"RevPAR", Kind::Yen, [](const MonthFigures& m) { return m.revPar(); }},
    {u"客単価", Kind::Yen, [](const MonthFigures& m) { return m.spendPerGuest(); }},
    {u"日帰り組数", Kind::Count, [](const MonthFigures& m) { return counted(m.dayUseStays); }},
    {u"日帰り客数", Kind::Count, [](const MonthFigures& m) { return counted(m.dayUseGuests); }},
    {u"日帰り売上", Kind::Yen, [](const MonthFigures& m) { return yen(m.dayUseRevenue); }},
};

QString grouped(qint64 n) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

QString shown(Kind kind, std::optional<double> value) {
    if (!value)
        return kNoFigure;
    if (kind == Kind::Rate)
        return QString::number(*value * 100, 'f', 1) + u'%';
    return grouped(std::llround(*value));
}

// A decrease marked ▲ as Japanese books mark it, an increase bare: a leading + or - would
// read as a formula in a spreadsheet.
QString changeText(double value, const QString& unit) {
    const QString number = QString::number(std::abs(value), 'f', 1);
    return (value < 0 && number != u"0.0" ? QStringLiteral("▲") : QString()) + number + unit;
}

QString change(Kind kind, std::optional<double> now, std::optional<double> before) {
    if (!now || !before)
        return kNoFigure;
    if (kind == Kind::Rate)
        return changeText((*now - *before) * 100, QStringLiteral("pt"));
    if (*before == 0)
        return kNoFigure;
    return changeText((*now / *before - 1) * 100, QStringLiteral("%"));
}

} // namespace

QList<QStringList> YearFiguresRows(const YearFigures& figures) {
    QStringList heading{QStringLiteral("項目")};
    for (int month = 1; month <= 12; ++month)
        heading << QStringLiteral("%1月").arg(month);
    heading << QStringLiteral("年計");
    QList<QStringList> rows{heading};
    QList<MonthFigures> now = figures.months;
    QList<MonthFigures> before = figures.lastYear;
    now << figures.total();
    before << figures.lastTotal();
    for (const Figure& figure : kFigures) {
        QStringList thisYear{QString::fromUtf16(figure.label)};
        QStringList lastYear{QStringLiteral("　前年")};
        QStringList changed{figure.kind == Kind::Rate ? QStringLiteral("　前年差")
                                                      : QStringLiteral("　前年比")};
        for (qsizetype i = 0; i < now.size(); ++i) {
            const std::optional<double> value = figure.value(now[i]);
            const std::optional<double> previous = figure.value(before[i]);
            thisYear << shown(figure.kind, value);
            lastYear << shown(figure.kind, previous);
            changed << change(figure.kind, value, previous);
        }
        rows << thisYear << lastYear << changed;
    }
    return rows;
}

QStringList YearFigureDefinitions() {
    return {
        QStringLiteral("数字はすべて泊ごと（その月の夜の分）。日帰り（泊数0）は客室にも宿泊にも数え"
                       "ず別に集計。"),
        QStringLiteral("販売可能客室数＝部屋マスタの部屋数×泊数から使用停止の部屋泊を除いたもの。"),
        QStringLiteral("販売客室数＝宿泊の部屋泊数（部屋割りのない泊も1室）。"),
        QStringLiteral("客室稼働率＝販売客室数÷販売可能客室数。"),
        QStringLiteral("延べ宿泊者数＝人数（大人＋子供）×その月の泊数。"),
        QStringLiteral("定員稼働率＝延べ宿泊者数÷販売可能客室の標準利用人数の合計。"),
        QStringLiteral("宿泊組数・宿泊客数＝初泊がその月の宿泊の数と人数（1組1回）。"),
        QStringLiteral("売上＝明細の金額（単価×数量、税・サービス料・入湯税抜き）を泊数に按分。"
                       "クーポン予約金等は含まない。"),
        QStringLiteral("ADR（客室単価）＝宿泊売上÷販売客室数（料金の平均ではない）。"),
        QStringLiteral("RevPAR＝宿泊売上÷販売可能客室数。"),
        QStringLiteral(
            "売上合計＝宿泊売上＋飲食売上＋立替金等（日帰りを除く）。客単価＝売上合計÷宿泊客数。"),
        QStringLiteral("前年差は率のポイント差、前年比は前年からの増減率（▲は減少）。割る数が0のと"
                       "きは「—」。"),
    };
}

TableSheet YearFiguresSheet(const YearFigures& figures) {
    return {QStringLiteral("営業統計 %1年（前年 %2年）").arg(figures.year).arg(figures.year - 1),
            YearFiguresRows(figures), YearFigureDefinitions()};
}

} // namespace kvx
