// FR_EIGYOTOK worked by its keys on the small inn worked out by hand (stats/small_inn.h): the
// year it opens on, each figure's chart against the core's figures, the years stepped through
// (the months read at different times add up as one reading does), and the printout's pages.
#include "forms/modal.h"
#include "grid/grid.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "stats/small_inn.h"
#include "stats/stats_window.h"
#include "stats/year_table.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/pdf_text.h"
#include "support/scripted_messages.h"
#include "zulcom/app_folder.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

class StatsWindowTest : public ::testing::Test {
protected:
    StatsWindowTest() { test::WriteSmallInn(db); }
    ~StatsWindowTest() override { setModalHandler({}); }

    void open(int year) {
        window = std::make_unique<StatsWindow>(year);
        ASSERT_TRUE(test::waitForActive(*window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->figures().has_value(); }, 10000));
    }

    // The grid's rows as the core's table gives them, its heading left out.
    QList<QStringList> tableRows() const {
        const Grid& grid = *window->findChild<Grid*>(u"SP_EIGYOTOK"_qs);
        QList<QStringList> rows;
        for (int row = 1; row <= grid.MaxRows(); ++row) {
            QStringList cells;
            for (int col = 1; col <= grid.MaxCols(); ++col)
                cells << grid.GetText(col, row);
            rows << cells;
        }
        return rows;
    }
    static QList<QStringList> coreRows(int year) {
        const std::optional<YearFigures> figures = ReadYearFigures(year);
        EXPECT_TRUE(figures);
        QList<QStringList> rows = figures ? YearFiguresRows(*figures) : QList<QStringList>();
        if (!rows.isEmpty())
            rows.removeFirst();
        return rows;
    }

    // The points of the chart's line named `name`, as month index and value.
    QList<QPointF> line(const QString& name) const {
        for (QAbstractSeries* series : window->chart()->series()) {
            if (series->name() == name)
                return static_cast<QLineSeries*>(series)->points();
        }
        ADD_FAILURE() << "no line " << name.toStdString();
        return {};
    }
    QList<double> bars(const QString& label) const {
        for (QAbstractSeries* series : window->chart()->series()) {
            if (auto* barSeries = qobject_cast<QAbstractBarSeries*>(series)) {
                for (QBarSet* set : barSeries->barSets()) {
                    if (set->label() == label) {
                        QList<double> values;
                        for (int i = 0; i < set->count(); ++i)
                            values << set->at(i);
                        return values;
                    }
                }
            }
        }
        ADD_FAILURE() << "no bars " << label.toStdString();
        return {};
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<StatsWindow> window;
};

// The expected points of a line: a value for each month where it has one.
QList<QPointF> points(const QList<MonthFigures>& months,
                      std::optional<double> (*value)(const MonthFigures&)) {
    QList<QPointF> expected;
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (const std::optional<double> v = value(months[i]))
            expected << QPointF(double(i), *v);
    }
    return expected;
}

TEST_F(StatsWindowTest, OpensOnThisYearWithTheCoreTableAndTheOccupancyChart) {
    open(0); // this year
    EXPECT_EQ(window->objectName(), u"FR_EIGYOTOK"_qs);
    EXPECT_EQ(window->windowTitle(), u"営業統計"_qs);
    EXPECT_EQ(window->year(), QDate::currentDate().year());
    EXPECT_EQ(tableRows(), coreRows(QDate::currentDate().year()));
    EXPECT_EQ(window->figure(), StatsFigure::Occupancy);
    EXPECT_TRUE(window->chart()->title().startsWith(u"客室稼働率"_qs))
        << window->chart()->title().toStdString();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"SP_EIGYOTOK"_qs);
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({u"稼働率(F1)"_qs,
                                     u"ADR(F2)"_qs,
                                     u"RevPAR(F3)"_qs,
                                     u"売上内訳(F4)"_qs,
                                     u"前年(F5)"_qs,
                                     u"翌年(F6)"_qs,
                                     {},
                                     {},
                                     {},
                                     {},
                                     u"印刷(F11)"_qs,
                                     u"終了(F12)"_qs}));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(StatsWindowTest, EachFigureKeyShowsItsChartOfThisYearAgainstTheYearBefore) {
    open(2026);
    const YearFigures& f = *window->figures();
    // The lines by hand for January 2026 and 2025: 7 of 83 rooms and 2 of 93 sold; RevPAR
    // 143,000 yen of rooms over 83 available against 40,000 over 93.
    const struct {
        int key;
        StatsFigure figure;
        const char16_t* title;
        double january2026, january2025;
        std::optional<double> (*value)(const MonthFigures&);
    } cases[] = {
        {Qt::Key_F3, StatsFigure::RevPar, u"RevPAR", 143000.0 / 83, 40000.0 / 93,
         [](const MonthFigures& m) { return m.revPar(); }},
        {Qt::Key_F1, StatsFigure::Occupancy, u"客室稼働率", 700.0 / 83, 200.0 / 93,
         [](const MonthFigures& m) -> std::optional<double> {
             return m.occupancy() ? std::optional(*m.occupancy() * 100) : std::nullopt;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        press(c.key);
        EXPECT_EQ(window->figure(), c.figure);
        EXPECT_TRUE(window->chart()->title().startsWith(QString::fromUtf16(c.title)));
        const QList<QPointF> now = line(u"2026年"_qs);
        const QList<QPointF> before = line(u"2025年"_qs);
        EXPECT_EQ(now, points(f.months, c.value));
        EXPECT_EQ(before, points(f.lastYear, c.value));
        ASSERT_EQ(now.size(), 12);
        ASSERT_EQ(before.size(), 12);
        EXPECT_DOUBLE_EQ(now.first().y(), c.january2026);
        EXPECT_DOUBLE_EQ(before.first().y(), c.january2025);
    }
    // ADR: revenue over rooms sold, 143,000 over 7 against 40,000 over 2 and, in December 2025,
    // A's two nights; a month without a room sold has no bar.
    press(Qt::Key_F2);
    EXPECT_EQ(window->figure(), StatsFigure::Adr);
    EXPECT_TRUE(window->chart()->title().startsWith(u"ADR（客室単価）"_qs));
    QList<double> adr2026(12, 0.0);
    adr2026[0] = 143000.0 / 7;
    QList<double> adr2025(12, 0.0);
    adr2025[0] = adr2025[11] = 20000;
    EXPECT_EQ(bars(u"2026年"_qs), adr2026);
    EXPECT_EQ(bars(u"2025年"_qs), adr2025);

    // 売上内訳: this year's classes stacked, the year before's total as a line.
    press(Qt::Key_F4);
    EXPECT_EQ(window->figure(), StatsFigure::Revenue);
    const QList<double> room = bars(u"宿泊"_qs);
    const QList<double> food = bars(u"飲食"_qs);
    const QList<double> advance = bars(u"立替金等"_qs);
    ASSERT_EQ(room.size(), 12);
    EXPECT_DOUBLE_EQ(room[0], 143000);
    EXPECT_DOUBLE_EQ(food[0], 7000.3333);
    EXPECT_DOUBLE_EQ(advance[0], 500);
    EXPECT_EQ(room.mid(1), QList<double>(11, 0.0));
    const QList<QPointF> before = line(u"2025年（合計）"_qs);
    ASSERT_EQ(before.size(), 12);
    EXPECT_DOUBLE_EQ(before[0].y(), 40000);
    EXPECT_DOUBLE_EQ(before[11].y(), 42000.6667);

    // The arrows step through the figures and round.
    const struct {
        Qt::Key key;
        StatsFigure figure;
    } steps[] = {{Qt::Key_Right, StatsFigure::Occupancy},
                 {Qt::Key_Right, StatsFigure::Adr},
                 {Qt::Key_Left, StatsFigure::Occupancy},
                 {Qt::Key_Left, StatsFigure::Revenue}};
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(window->figure(), step.figure) << step.key;
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// Each step reads only the year not yet read: from 2027 (read with 2026) to 2026 reads 2025
// alone, so stay A's nights of 2025 and of 2026 come from two readings, and the figures must
// still be those of one reading of the year.
TEST_F(StatsWindowTest, YearKeysShowTheYearBeforeAndAfterAsOneReadingGivesThem) {
    open(2027);
    ASSERT_EQ(window->year(), 2027);
    const struct {
        int key;
        int year;
    } steps[] = {{Qt::Key_PageUp, 2026},
                 {Qt::Key_PageUp, 2025},
                 {Qt::Key_PageDown, 2026},
                 {Qt::Key_F6, 2027},
                 {Qt::Key_F5, 2026}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.year);
        press(step.key);
        ASSERT_EQ(window->year(), step.year);
        ASSERT_TRUE(window->figures());
        EXPECT_EQ(window->figures()->year, step.year);
        EXPECT_EQ(tableRows(), coreRows(step.year));
        EXPECT_TRUE(window->chart()->title().contains(QStringLiteral("%1年").arg(step.year)));
        // Every month has rooms to sell, so an occupancy even where none was sold.
        EXPECT_EQ(line(QStringLiteral("%1年").arg(step.year)).size(), 12);
    }
}

// A year without a stay still has a yen axis to read; a year that cannot be read shows
// nothing of another year, says so, and the window goes on.
TEST_F(StatsWindowTest, AnEmptyYearHasAnAxisAndAnUnreadableYearShowsNothing) {
    open(2024);
    press(Qt::Key_F3);
    const QList<QAbstractAxis*> axes = window->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_GE(static_cast<QValueAxis*>(axes.first())->max(), 1000);

    const QList<QStringList> read = tableRows();
    ASSERT_TRUE(db.exec(u"DROP TABLE T_KVX_MEISAI"_qs));
    press(Qt::Key_PageUp);
    EXPECT_EQ(window->year(), 2023);
    EXPECT_FALSE(window->figures());
    EXPECT_TRUE(window->chart()->series().isEmpty());
    EXPECT_EQ(tableRows(), QList<QStringList>());
    EXPECT_FALSE(messages.shown().isEmpty()) << "the session tells why";
    EXPECT_EQ(window->findChild<QLabel*>(u"LB_TEIGIXXX"_qs)->text(),
              u"営業統計を集計できませんでした。"_qs);
    // The year read before is still there.
    press(Qt::Key_PageDown);
    EXPECT_TRUE(window->figures());
    EXPECT_EQ(tableRows(), read);
}

TEST_F(StatsWindowTest, EscAndF12Close) {
    for (int key : {Qt::Key_Escape, Qt::Key_F12}) {
        open(2026);
        press(key);
        EXPECT_FALSE(window->isVisible()) << key;
    }
}

TEST_F(StatsWindowTest, F11PrintsTheChartsTheTableAndTheDefinitions) {
    open(2026);
    QStringList shown;
    test::ModalScript script([&](QDialog& dialog) {
        auto* preview = dynamic_cast<PdfPreviewDialog*>(&dialog);
        shown << (preview && preview->isLoaded() ? dialog.windowTitle() : u"not loaded"_qs);
        return int(QDialog::Rejected);
    });
    const QDir output(appFolder() + u"output"_qs);
    for (const QString& pdf : output.entryList({u"営業統計*.pdf"_qs}, QDir::Files))
        QFile::remove(output.filePath(pdf));
    press(Qt::Key_F11);
    EXPECT_EQ(shown, QStringList{u"印刷プレビュー"_qs})
        << messages.texts().join(u'\n').toStdString();
    const QStringList pdfs = output.entryList({u"営業統計2026_*.pdf"_qs}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = test::pdfText(output.filePath(pdfs.first()));
    // The charts on the first page with their axes, the table on the second, the definitions
    // on the third.
    QStringList expected{u"営業統計2026年（前年2025年）"_qs,
                         u"1/3"_qs,
                         u"2/3"_qs,
                         u"3/3"_qs,
                         u"客室稼働率2026年（前年2025年）"_qs,
                         u"ADR（客室単価）2026年（前年2025年）"_qs,
                         u"RevPAR2026年（前年2025年）"_qs,
                         u"売上内訳2026年（前年2025年）"_qs,
                         u"100%"_qs,
                         u"12月"_qs,
                         u"立替金等"_qs,
                         u"20,429"_qs,
                         u"▲2.2pt"_qs,
                         u"日帰り売上"_qs};
    for (QString definition : YearFigureDefinitions())
        expected << definition.remove(QRegularExpression(u"\\s"_qs));
    for (const QString& part : expected)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

} // namespace
} // namespace kvx
