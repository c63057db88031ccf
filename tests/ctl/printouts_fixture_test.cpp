// Every printout and text view of the demo inn and of a larger generated inn, as the program
// makes them, held by one digest per kind in printouts_fixture.txt: a change of the code
// beneath them (how a stay and its bill are read and computed) must leave every one of them
// as it was. Set KVX_RECORD_PRINTOUTS to write the file anew after a change that is meant to
// alter a printout.
#include "billing/bill_masters.h"
#include "ctl/demo_inn.h"
#include "stays/receipt_issue.h"
#include "stays/stay_model.h"
#include "support/kvxctl_runner.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kFixture = QStringLiteral(KVX_SOURCE_DIR "/tests/ctl/printouts_fixture.txt");

QString cellsText(const SheetCells& cells) {
    QString text;
    for (const CellWrite& cell : cells) {
        // The 領収日 of a statement not yet issued is the day it is looked at.
        if (cell.address != u"C40")
            text += cell.address + u'\t' + cell.value.toString() + u'\n';
    }
    return text;
}

class Printouts {
public:
    Printouts(const QString& inn, const ctl::DemoShape& shape, const QString& home)
        : m_inn(inn), m_home(home) {
        QString error;
        EXPECT_TRUE(ctl::FillDemoInn(*G_DB, shape, error)) << error.toStdString();
    }

    // The stay window's text and every statement still to print, computed in this process.
    void staysAndStatements() {
        const std::optional<BillMasters> masters = ReadBillMasters();
        const std::optional<StatementSettings> settings = ReadStatementSettings();
        ASSERT_TRUE(masters && settings);
        std::unique_ptr<RecordSet> r = openRecords(QStringLiteral(
            "SELECT ID, CKIDATE, CKODATE FROM T_KVX_RIYOU ORDER BY ID, CKIDATE, CKODATE"));
        ASSERT_TRUE(r);
        QList<StayKey> stays;
        for (; !r->eof(); r->moveNext())
            stays.append({fieldText(*r, u"ID"), r->field(u"CKIDATE").value.toDate().date(),
                          r->field(u"CKODATE").value.toDate().date()});
        closeRecords(r);
        for (const StayKey& key : stays) {
            const std::optional<StayModel> model = LoadStayModel(key);
            ASSERT_TRUE(model);
            const std::optional<StayTotals> totals = ComputeStayTotals(
                model->lines, StayBillFacts(model->header), *masters, model->issued);
            const std::optional<IssuedFigures> issued = ReadIssuedFigures(key, *masters);
            ASSERT_TRUE(totals && issued);
            add(QStringLiteral("stay"), StayModelText(*model, *totals, *masters, *issued));
            for (int n : OpenReceiptNumbers(key).value_or(QList<int>())) {
                const std::optional<Statement> s = ComputeStatement(key, n, *settings);
                ASSERT_TRUE(s);
                for (bool copy : {false, true}) {
                    for (const SheetCells& sheet : StatementSheets(*s, copy))
                        add(QStringLiteral("statement"), cellsText(sheet));
                }
            }
        }
    }

    // What kvxctl prints, with its exit code.
    void command(const QString& kind, const QStringList& args) {
        const test::CtlRun run = test::runKvxctl(m_home, args);
        add(kind,
            args.join(u' ') + u'\t' + QString::number(run.exitCode) + u'\n' + run.out + run.err);
    }

    void commands(QDate from, QDate to) {
        for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
            const QString ym = month.toString(QStringLiteral("yyyy/MM"));
            command(QStringLiteral("calendar"), {QStringLiteral("calendar"), ym});
            command(QStringLiteral("filing"),
                    {QStringLiteral("print"), QStringLiteral("bathtax"), ym, u"--cells"_qs});
            command(QStringLiteral("filing"),
                    {QStringLiteral("print"), QStringLiteral("lodgingtax"), ym, u"--cells"_qs});
        }
        command(QStringLiteral("sales"), {QStringLiteral("print"), QStringLiteral("sales"),
                                          from.toString(QStringLiteral("yyyy/MM")),
                                          to.toString(QStringLiteral("yyyy/MM")), u"--cells"_qs});
        for (QDate day = QDate(2026, 11, 20); day <= QDate(2027, 1, 10); day = day.addDays(1)) {
            const QString date = day.toString(QStringLiteral("yyyy/MM/dd"));
            command(QStringLiteral("daily"),
                    {QStringLiteral("print"), QStringLiteral("daily"), date, u"--cells"_qs});
            command(QStringLiteral("stays"), {QStringLiteral("stays"), date, u"--all"_qs});
        }
        command(QStringLiteral("guests"),
                {QStringLiteral("print"), QStringLiteral("guests"), u"--cells"_qs});
        command(QStringLiteral("postcards"),
                {QStringLiteral("print"), QStringLiteral("postcards"), u"--cells"_qs});
        command(QStringLiteral("register"), {QStringLiteral("print"), QStringLiteral("register"),
                                             u"2026/01/01"_qs, u"2027/12/31"_qs, u"--cells"_qs});
        command(QStringLiteral("receipts"), {QStringLiteral("receipts")});
    }

    // "inn<TAB>kind<TAB>sha256" for each kind, in order.
    QStringList digests() const {
        QStringList lines;
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
            lines << m_inn + u'\t' + it.key() + u'\t' +
                         QString::fromLatin1(QCryptographicHash::hash(it.value().toUtf8(),
                                                                      QCryptographicHash::Sha256)
                                                 .toHex());
        }
        return lines;
    }

private:
    void add(const QString& kind, const QString& text) { m_texts[kind] += text + u'\f'; }

    QString m_inn;
    QString m_home;
    QMap<QString, QString> m_texts;
};

QStringList printoutsOf(const QString& inn, const ctl::DemoShape& shape) {
    test::TestDatabase db;
    test::ScriptedMessages messages; // "印刷するデータがありません。" and the like
    Printouts printouts(inn, shape, db.dir().path());
    printouts.staysAndStatements();
    printouts.commands(shape.today.addMonths(-10), shape.today.addMonths(2));
    return printouts.digests();
}

TEST(PrintoutsFixture, EveryPrintoutOfTwoInnsIsAsRecorded) {
    QStringList digests = printoutsOf(u"demo"_qs, {300, 1200, 0, QDate(2026, 12, 12)});
    digests += printoutsOf(u"large"_qs, {800, 4000, 5, QDate(2026, 12, 12)});
    if (qEnvironmentVariableIsSet("KVX_RECORD_PRINTOUTS")) {
        QFile file(kFixture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((digests.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile file(kFixture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "record it with KVX_RECORD_PRINTOUTS=1";
    const QStringList recorded = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(digests, recorded);
}

} // namespace
} // namespace kvx
