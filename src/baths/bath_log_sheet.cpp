#include "baths/bath_log_sheet.h"

#include "values/variant.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

const char16_t* const kHeader[] = {u"日付", u"時刻", u"遊離残留塩素(mg/L)", u"換水", u"清掃",
                                   u"担当", u"注意"};
constexpr double kWidths[] = {12, 7, 16, 6, 6, 14, 40};
constexpr int kColumns = int(std::size(kHeader));

class SheetWriter {
public:
    explicit SheetWriter(BathLogSheet& sheet) : m_sheet(sheet) {}
    void row(const QStringList& texts, bool marked = false) {
        ++m_sheet.rows;
        for (int col = 1; col <= texts.size(); ++col) {
            if (!texts[col - 1].isEmpty())
                m_sheet.cells.append(
                    {CellAddress(col, m_sheet.rows), Variant::fromString(texts[col - 1])});
        }
        if (marked)
            m_sheet.markedRows << m_sheet.rows;
    }

private:
    BathLogSheet& m_sheet;
};

QString mark(bool on) {
    return on ? QStringLiteral("○") : QString();
}

} // namespace

BathLogSheet BathLogMonthSheet(const QList<Bath>& baths,
                               const QList<std::optional<QDate>>& lastChanges,
                               const QList<BathLogEntry>& entries, QDate month) {
    BathLogSheet sheet;
    sheet.month = month;
    SheetWriter write(sheet);
    QStringList header;
    for (const char16_t* heading : kHeader)
        header << QString::fromUtf16(heading);
    for (qsizetype i = 0; i < baths.size(); ++i) {
        const Bath& bath = baths[i];
        std::optional<QDate> lastChange = lastChanges.value(i);
        if (i > 0)
            write.row({});
        write.row({QStringLiteral("浴槽：%1（%2）　換水：%3日ごと　遊離残留塩素の基準：%4～%5 "
                                  "mg/L　測定：1日%6回")
                       .arg(bath.name, BathKindText(bath.kind))
                       .arg(bath.changeDays)
                       .arg(ChlorineText(bath.chlorineMin), ChlorineText(bath.chlorineMax))
                       .arg(bath.measuresPerDay)});
        write.row(header);
        for (QDate day = month; day.month() == month.month(); day = day.addDays(1)) {
            QList<BathLogEntry> ofDay;
            for (const BathLogEntry& e : entries) {
                if (e.bath == bath.code && e.date == day)
                    ofDay << e;
            }
            const QString dayText = day.toString(QStringLiteral("MM/dd"));
            if (ofDay.isEmpty()) {
                write.row({dayText, {}, {}, {}, {}, {}, QStringLiteral("記録なし")});
                continue;
            }
            int measured = 0;
            for (const BathLogEntry& e : ofDay)
                measured += e.chlorine ? 1 : 0;
            for (qsizetype n = 0; n < ofDay.size(); ++n) {
                const BathLogEntry& e = ofDay[n];
                QStringList notes;
                for (const QString& warning : BathLogWarnings(bath, e, lastChange))
                    notes << warning.section(u'】', 0, 0).mid(1);
                if (n == ofDay.size() - 1 && measured < bath.measuresPerDay)
                    notes << QStringLiteral("測定回数不足（%1/%2回）")
                                 .arg(measured)
                                 .arg(bath.measuresPerDay);
                write.row({n == 0 ? dayText : QString(), e.time,
                           e.chlorine ? ChlorineText(*e.chlorine) : QString(), mark(e.changed),
                           mark(e.cleaned), e.staff, notes.join(QStringLiteral("・"))},
                          !notes.isEmpty());
            }
            for (const BathLogEntry& e : ofDay) {
                if (e.changed)
                    lastChange = day;
            }
        }
    }
    return sheet;
}

std::optional<BathLogSheet> ReadBathLogMonthSheet(const QList<Bath>& baths, QDate month) {
    const std::optional<QList<BathLogEntry>> entries =
        LoadBathLog(month, month.addMonths(1).addDays(-1));
    if (!entries)
        return std::nullopt;
    QList<std::optional<QDate>> lastChanges;
    for (const Bath& bath : baths) {
        const std::optional<std::optional<QDate>> last = LastWaterChange(bath.code, month);
        if (!last)
            return std::nullopt;
        lastChanges << *last;
    }
    return BathLogMonthSheet(baths, lastChanges, *entries, month);
}

void FillBathLogBook(NewWorkbook& book, const BathLogSheet& sheet) {
    PageSetup setup;
    setup.headerCenter =
        QStringLiteral("浴槽の衛生管理記録　") + sheet.month.toString(QStringLiteral("yyyy年MM月"));
    setup.headerRight = PrintedAtText(QDateTime::currentDateTime());
    setup.footerCenter = kPageOfPagesFooter;
    setup.fitPagesWide = 1;
    book.setPageSetup(setup);
    for (int col = 1; col <= kColumns; ++col)
        book.setColumnWidth(col, kWidths[col - 1]);
    writeCells(book, sheet.cells);
    for (int row : sheet.markedRows)
        book.setEmphasis(CellAddress(1, row) + u':' + CellAddress(kColumns, row));
}

} // namespace kvx
