/*
 * Issues receipts for stays from the line table T_KVX_MEISAI and the stay table T_KVX_RIYOU, where
 * a line is open while its RYOSYUDT is NULL. Statements are computed from a stay's open lines,
 * filled into copies of a spreadsheet form, rendered to one PDF, moved into the archive folder,
 * registered, and then their lines are stamped with the issue date. IssueStatements is the central
 * path: it begins a transaction, locks the receipt counter, reads the statements again, settles
 * payments, and assigns serials and replaced receipts; it then renders, archives, registers and
 * marks each stay before committing, and deletes the archived PDF when anything fails.
 * IssueStayReceipts and IssueDayReceipts build the lists it takes and print the archived file only
 * after it returns. RevertStayReceipts reopens a stay's stamped lines in one transaction of its
 * own.
 */
#include "stays/receipt_issue.h"

#include "files/saved_file.h"
#include "messages/message_box.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/worksheet.h"
#include "stays/receipt_register.h"
#include "zulcom/app_folder.h"
#include "zulcom/fault_point.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"
#include "zulcom/text_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

// Turns a Currency into the SQL literal spliced into the KINGAKU updates below.
QString moneyLiteral(Currency amount) {
    return ToSqlLiteral(Variant::fromCurrency(amount));
}

// Messages for three cases: a missing stay row, statements whose lines were all issued elsewhere,
// and lines changed since the clerk saw them.
const QString kMissing = QStringLiteral("対象の利用データが見つかりません。");
const QString kIssuedElsewhere = QStringLiteral("他の端末で発行済みです。");
const QString kChangedElsewhere =
    QStringLiteral("この領収書の明細は、他の端末で発行または変更されました。\n"
                   "画面を開き直してから、もう一度発行してください。");

} // namespace

// GROUP BY returns each stay once, however many open lines it has; the query has no ORDER BY, so
// the sort below is what gives the result its order.
std::optional<QList<StayKey>> StaysCheckingOutWithOpenLines(QDate day) {
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL "
                       "AND CKODATE = ") +
        JetDateLiteral(day) + QStringLiteral(" GROUP BY ID, CKIDATE, CKODATE"));
    // A failed query is nullopt, so callers can tell it apart from a day with no stays.
    if (!records)
        return std::nullopt;
    QList<StayKey> stays;
    for (; !records->eof(); records->moveNext())
        stays.append({fieldText(*records, u"ID"),
                      NullToDefault(records->field(u"CKIDATE")).toDate().date(),
                      NullToDefault(records->field(u"CKODATE")).toDate().date()});
    closeRecords(records);
    // std::tie orders by guestId, then checkIn; checkOut needs no key because the WHERE fixes it
    // to the day.
    std::sort(stays.begin(), stays.end(), [](const StayKey& a, const StayKey& b) {
        return std::tie(a.guestId, a.checkIn) < std::tie(b.guestId, b.checkIn);
    });
    return stays;
}

// Open lines are grouped by RYOSYUNO, so each number appears once; the COUNT column is selected
// but never read.
std::optional<QList<int>> OpenReceiptNumbers(const StayKey& stay) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT COUNT(*), RYOSYUNO FROM T_KVX_MEISAI WHERE") + StayCondition(stay) +
        QStringLiteral(" AND RYOSYUDT IS NULL  GROUP BY RYOSYUNO ORDER BY RYOSYUNO"));
    if (!r)
        return std::nullopt;
    QList<int> numbers;
    for (; !r->eof(); r->moveNext())
        numbers.append(int(NullToDefault(r->field(u"RYOSYUNO")).toInt64()));
    closeRecords(r);
    return numbers;
}

// The template is opened for the first statement's printer value, and every statement is filled
// into that one form. Page names run across all statements: two single-sheet statements with
// printer 0 give P1 (first original), P2 (its inn copy), P3 and P4.
bool FillStatementWorkbook(Workbook& book, const QList<Statement>& statements,
                           QList<const Worksheet*>& pages) {
    if (statements.isEmpty())
        return false;
    if (!OpenStatementTemplate(book, statements.first().printer))
        return false;
    const QString form = book.activeSheet()->name();
    int page = 0;
    for (const Statement& statement : statements) {
        for (bool innCopy : {false, true}) {
            if (innCopy && statement.printer != 0)
                continue; // the landscape form holds the copy beside the original
            for (const SheetCells& cells : StatementSheets(statement, innCopy)) {
                Worksheet* sheet = book.appendSheetCopy(form, QStringLiteral("P%1").arg(++page));
                // On failure the book is left partly filled and pages holds only the sheets filled
                // so far.
                if (!sheet || !writeCells(*sheet, cells)) {
                    showMessage(QStringLiteral("領収書を作成できませんでした。\n") +
                                    book.errorString(),
                                MsgButtons::Ok, MsgIcon::Exclamation);
                    return false;
                }
                pages.append(sheet);
            }
        }
    }
    return true;
}

// The Workbook is local to this call, so only the returned PDF path outlives it; an empty path
// means failure, which ArchiveReceiptPdf also treats as failure.
QString RenderStatements(const QList<Statement>& statements) {
    Workbook book;
    QList<const Worksheet*> pages;
    if (!FillStatementWorkbook(book, statements, pages))
        return {};
    return SpreadsheetPrinter(appFolder()).renderPdf(book, pages);
}

QString ReceiptArchiveFolder() {
    return appFolder() + QStringLiteral("output/receipts");
}

// An empty pdf path, from a failed render, returns empty without a message, because the render has
// already told the user.
QString ArchiveReceiptPdf(const QString& pdf, const QList<Statement>& statements) {
    if (pdf.isEmpty() || statements.isEmpty())
        return {};
    // Milliseconds are part of the stamp, so two issues within the same second still get different
    // names.
    const QString issued =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const StayKey& first = statements.first().stay;
    QStringList numbers;
    QStringList guests;
    for (const Statement& s : statements) {
        numbers << QString::number(s.receipt);
        // Guests are deduplicated in first-seen order, so a day print names them in the
        // statements' guest order.
        if (!guests.contains(s.stay.guestId))
            guests << s.stay.guestId;
    }
    // The whole StayKey is compared, so two stays of one guest with different check-ins make a
    // bulk name.
    const bool oneStay = std::all_of(statements.begin(), statements.end(),
                                     [&first](const Statement& s) { return s.stay == first; });
    // One stay: its guest, check-in and numbers. A bulk print: the check-out day and the
    // guests, the first ones by name and the rest counted, so a name stays short.
    constexpr qsizetype kNamedGuests = 8;
    // With ten distinct guests, the bulk name lists the first eight joined by '-' and then "_他2件",
    // i.e. 10 − 8.
    const QString name =
        oneStay ? first.guestId + u'_' + first.checkIn.toString(QStringLiteral("yyyyMMdd")) +
                      QStringLiteral("_No") + numbers.join(u'-') + u'_' + issued +
                      QStringLiteral(".pdf")
                : QStringLiteral("一括_") + first.checkOut.toString(QStringLiteral("yyyyMMdd")) +
                      u'_' + guests.mid(0, kNamedGuests).join(u'-') +
                      (guests.size() > kNamedGuests
                           ? QStringLiteral("_他%1件").arg(guests.size() - kNamedGuests)
                           : QString()) +
                      u'_' + issued + QStringLiteral(".pdf");
    const QString folder = ReceiptArchiveFolder();
    const QString target = folder + u'/' + name;
    // A folder that cannot be made fails the placing, which tells why.
    QDir().mkpath(folder);
    QString error;
    // On failure the message shows the target path in native separators together with the reason
    // placeFile reports.
    if (!placeFile(pdf, target, Placing::Move, error)) {
        showMessage(QStringLiteral("領収書のPDFを保存できませんでした。\n") +
                        QDir::toNativeSeparators(target) + u'\n' + error,
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    return target;
}

namespace {

// The open lines of the statement's number are still those it was made from: another
// terminal may have issued them, renumbered them by an issue of its own, or saved other
// lines since. Read inside the issuing transaction.
std::optional<bool> stillAsComputed(const StayKey& stay, const Statement& s) {
    // Ordered by KBN, LNO so the rows come in the same order as the statement's lines.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT KBN, LNO, KAMOKU, TANKA, SURYO FROM T_KVX_MEISAI WHERE") +
        StayCondition(stay) + QStringLiteral(" AND RYOSYUDT IS NULL AND RYOSYUNO = ") +
        QString::number(s.receipt) + QStringLiteral(" ORDER BY KBN, LNO "));
    if (!r)
        return std::nullopt;
    int rows = 0;
    qsizetype next = 0;
    bool same = true;
    // Rows whose KBN is not an item class are counted but matched to no line. The loop stops at
    // the first mismatch.
    for (; !r->eof() && same; r->moveNext()) {
        ++rows;
        const std::optional<ItemClass> itemClass = ItemClassOf(fieldText(*r, u"KBN"));
        if (!itemClass)
            continue;
        // More matching rows than lines leaves line null, which makes same false.
        const BillLine* line = next < s.lines.size() ? &s.lines.at(next++) : nullptr;
        same = line && line->itemClass == *itemClass &&
               line->lineNo == NullToDefault(r->field(u"LNO")).toInt64() &&
               line->itemId == fieldText(*r, u"KAMOKU") &&
               NullToDefault(r->field(u"TANKA")).checkedCurrency() == line->price &&
               NullToDefault(r->field(u"SURYO")).checkedCurrency() == line->quantity;
    }
    closeRecords(r);
    // Three checks: every compared row matched, the row count equals openRows, and every line was
    // consumed. For example, with 3 lines and openRows 3, if another terminal deleted the last
    // row, next ends at 2 and the result is false.
    return same && rows == s.openRows && next == s.lines.size();
}

// The marks of one stay's statements inside the open transaction.
bool markIssued(SaveTransaction& transaction, const StayKey& stay,
                const QList<Statement>& statements, QDate today) {
    // For each statement, the check runs first; only then are its lines stamped and its charges
    // added to the stay's KINGAKU.
    for (const Statement& s : statements) {
        const std::optional<bool> unchanged = stillAsComputed(stay, s);
        // A failed read rolls back without a message; a detected change rolls back and tells the
        // user.
        if (!unchanged) {
            transaction.rollback();
            return false;
        }
        if (!*unchanged) {
            transaction.rollback();
            showMessage(kChangedElsewhere, MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
        // Only the lines printed now: earlier receipts keep their dates.
        if (!transaction.exec(QStringLiteral("UPDATE T_KVX_MEISAI SET  RYOSYUDT = ") +
                              JetDateLiteral(today) + QStringLiteral(", UPDDATE = ") +
                              ToSqlLiteral(today.toString(QStringLiteral("yyyy/MM/dd"))) +
                              QStringLiteral(" WHERE") + StayCondition(stay) +
                              QStringLiteral(" AND RYOSYUNO = ") + QString::number(s.receipt) +
                              QStringLiteral(" AND RYOSYUDT IS NULL")))
            return false;

        // KINGAKU grows by this statement's charges only, so issuing a stay in several sittings
        // adds each receipt once.
        if (!transaction.execOne(QStringLiteral("UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU + ") +
                                     moneyLiteral(s.charges()) + QStringLiteral(" WHERE") +
                                     StayCondition(stay),
                                 kMissing))
            return false;
    }
    // Runs after all of the stay's statements are stamped, so it sees only the lines still open.
    const std::optional<Variant> lowest =
        QueryFirstValue(QStringLiteral("SELECT MIN(RYOSYUNO) AS MAXNO FROM T_KVX_MEISAI WHERE") +
                            StayCondition(stay) + QStringLiteral(" AND RYOSYUDT IS NULL "),
                        u"MAXNO");
    if (!lowest) {
        transaction.rollback();
        return false;
    }
    // If receipts 1 and 2 were just issued and lines numbered 3 and 4 remain open, m is 3, every
    // open number drops by 2, and they become 1 and 2.
    const qint64 m = NullToDefault(*lowest).toInt64();
    // When m is below 2 no renumbering runs, and true is returned without touching the lines.
    return m < 2 ||
           transaction.exec(QStringLiteral("UPDATE T_KVX_MEISAI  SET RYOSYUNO = RYOSYUNO - ") +
                            QString::number(m - 1) + QStringLiteral(" WHERE") +
                            StayCondition(stay) + QStringLiteral(" AND RYOSYUDT IS NULL "));
}

// The statements of each stay, in the order of the stays' first statements.
QList<QList<Statement*>> byStay(QList<Statement>& statements) {
    // Holds pointers into statements, so that list must not be resized while the groups are in
    // use. Stays appear in the order of their first statement.
    QList<QList<Statement*>> stays;
    for (Statement& s : statements) {
        auto it = std::find_if(stays.begin(), stays.end(), [&s](const QList<Statement*>& stay) {
            return stay.first()->stay == s.stay;
        });
        if (it == stays.end())
            stays.append({&s});
        else
            it->append(&s);
    }
    return stays;
}

// markIssued takes values, so the grouped pointers are copied back into Statements that carry the
// serials, payments and dates set on the originals.
QList<Statement> copies(const QList<Statement*>& statements) {
    QList<Statement> result;
    for (const Statement* s : statements)
        result.append(*s);
    return result;
}

// The same lines at the same prices and quantities: what the clerk was shown is what issuing
// would print.
bool sameLines(const QList<BillLine>& a, const QList<BillLine>& b) {
    // The four-iterator std::equal treats lists of different lengths as unequal, and prices and
    // quantities must match exactly.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const BillLine& x, const BillLine& y) {
            return x.itemClass == y.itemClass && x.lineNo == y.lineNo && x.itemId == y.itemId &&
                   x.price == y.price && x.quantity == y.quantity;
        });
}

// Every line of the statement is now on a receipt already issued.
bool issuedMeanwhile(const Statement& shown, const StayLines& now) {
    // A line counts as issued when it appears in any group whose key.first is nonzero; groups with
    // key.first 0 are the open ones. A statement with no lines yields true, as std::all_of does on
    // an empty range.
    return std::all_of(shown.lines.begin(), shown.lines.end(), [&now](const BillLine& line) {
        for (auto group = now.groups.cbegin(); group != now.groups.cend(); ++group) {
            if (group.key().first == 0)
                continue;
            for (const BillLine& issued : group.value()) {
                if (issued.itemClass == line.itemClass && issued.lineNo == line.lineNo &&
                    issued.itemId == line.itemId)
                    return true;
            }
        }
        return false;
    });
}

// What the statements shown come to now, read inside the issuing transaction once the counter
// is held: the statement now open with the same lines, whatever its number; those whose lines
// another terminal issued meanwhile left out (`gone` counts them). Nullopt when something
// else changed them (told) or a read failed.
std::optional<QList<Statement>> statementsNow(const QList<Statement>& shown, int& gone) {
    // A failure of ReadStatementSettings or ReadStatementStays yields nullopt without a message
    // here.
    const std::optional<StatementSettings> settings = ReadStatementSettings();
    if (!settings)
        return std::nullopt;
    QStringList stays;
    QStringList lines;
    for (const Statement& s : shown) {
        // Each distinct stay adds two conditions: one qualified with T_KVX_RIYOU for the stay
        // table, and one unqualified for the lines. Stays A and B give "(A) OR (B)" for each.
        const QString stay = StayCondition(s.stay, QStringLiteral("T_KVX_RIYOU"));
        if (!stays.contains(stay)) {
            stays << stay;
            lines << StayCondition(s.stay);
        }
    }
    const std::optional<QList<StayLines>> read =
        ReadStatementStays(*settings, u'(' + stays.join(QStringLiteral(") OR (")) + u')',
                           u'(' + lines.join(QStringLiteral(") OR (")) + u')');
    if (!read)
        return std::nullopt;
    QList<Statement> now;
    gone = 0;
    for (const Statement& s : shown) {
        const auto stay = std::find_if(read->begin(), read->end(),
                                       [&s](const StayLines& l) { return l.key == s.stay; });
        std::optional<Statement> same;
        // Only open groups (key.first 0) are tried, in key order, and the first one with the same
        // lines wins whatever its number. That is how a statement renumbered by another terminal's
        // issue is still found.
        for (auto group = stay == read->end() ? QList<ReceiptKey>() : stay->groups.keys();
             const ReceiptKey& key : group) {
            if (key.first != 0)
                continue;
            std::optional<Statement> open = MakeStatement(*stay, int(key.second), *settings);
            if (!open)
                return std::nullopt;
            if (sameLines(open->lines, s.lines)) {
                same = open;
                break;
            }
        }
        if (same) {
            now.append(*same);
        } else if (stay != read->end() && issuedMeanwhile(s, *stay)) {
            ++gone;
        } else {
            showMessage(kChangedElsewhere, MsgButtons::Ok, MsgIcon::Exclamation);
            return std::nullopt;
        }
    }
    return now;
}

} // namespace

// markIssued rolls back itself on read failures and changes, and commit runs only when every step
// succeeded.
bool MarkStatementsIssued(const StayKey& stay, const QList<Statement>& statements, QDate today) {
    SaveTransaction transaction;
    return transaction.begin() && markIssued(transaction, stay, statements, today) &&
           transaction.commit();
}

QString IssueStatements(const QList<Statement>& shown, const PaymentChoice& payment,
                        QList<qint64>* serials) {
    if (shown.isEmpty())
        return {};
    const std::optional<QList<PaymentMethod>> methods = ReadPaymentMethods();
    if (!methods)
        return {};
    // A split payment across several statements is refused before any transaction begins.
    if (payment.size() > 1 && shown.size() > 1) {
        showMessage(QStringLiteral("分割払いは領収書1枚ずつ発行してください。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return {};
    }
    FaultPoint("receipt-shown");
    // The issue is decided inside its transaction, the counter held first: a second terminal
    // issuing the same lines waits here, then finds them issued.
    SaveTransaction transaction;
    if (!transaction.begin())
        return {};
    // last holds the counter's value; the serials are taken from it later, inside this same
    // transaction.
    const std::optional<qint64> last = LockReceiptCounter(transaction);
    if (!last)
        return {};
    int gone = 0;
    std::optional<QList<Statement>> now = statementsNow(shown, gone);
    if (!now) {
        transaction.rollback();
        return {};
    }
    QList<Statement>& statements = *now;
    // Every shown statement was issued elsewhere, so nothing is written.
    if (statements.isEmpty()) {
        transaction.rollback();
        showMessage(kIssuedElsewhere, MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    for (Statement& s : statements) {
        // Each statement is settled against its own grand total; SettlePayment returns either a
        // refusal text or the PaymentChoice to store.
        const auto settled = SettlePayment(payment, s.bill.grandTotal, *methods);
        if (const QString* refused = std::get_if<QString>(&settled)) {
            transaction.rollback();
            showMessage(*refused, MsgButtons::Ok, MsgIcon::Exclamation);
            return {};
        }
        s.payment = std::get<PaymentChoice>(settled);
    }
    // One moment for the register row, the lines' receipt date and the printed 領収日.
    const QDateTime issued = QDateTime::currentDateTime();
    for (Statement& s : statements)
        s.receivedOn = issued.date();
    // Taken inside the transaction that registers them: a failure anywhere rolls them back
    // with the rest, so the register has no gaps.
    const std::optional<qint64> first =
        TakeReceiptSerials(transaction, *last, int(statements.size()));
    if (!first)
        return {};
    // Serials are consecutive and run in stay-group order, not list order. For the list [A1, B1,
    // A2] with first 101, A1 gets 101, A2 gets 102 and B1 gets 103.
    qint64 serial = *first;
    const QList<QList<Statement*>> stays = byStay(statements);
    for (const QList<Statement*>& stay : stays) {
        std::optional<QHash<int, qint64>> replaced = ReceiptsToReplace(stay.first()->stay);
        if (!replaced)
            return {};
        for (Statement* s : stay) {
            s->serial = serial++;
            // take removes each matched number, so what remains are replaced receipts whose number
            // is no longer printed. A missing number gives a default-constructed 0, meaning no
            // replacement.
            s->replaces = replaced->take(s->receipt);
        }
        // A voided receipt whose number is printed no more is replaced by the stay's first.
        if (!replaced->isEmpty() && stay.first()->replaces == 0)
            stay.first()->replaces = *std::min_element(replaced->cbegin(), replaced->cend());
    }
    // Rendering happens after serials, replacements and dates are set, so the printed pages carry
    // them.
    const QString archived = ArchiveReceiptPdf(RenderStatements(statements), statements);
    if (archived.isEmpty())
        return {};
    FaultPoint("receipt-archived");
    // The register gets only the file name and its SHA-256, which ReceiptPdfProblem later checks
    // against the archived file.
    bool done = RegisterReceipts(transaction, statements, QFileInfo(archived).fileName(),
                                 FileSha256(archived), issued);
    // Each stay is marked with the same date as the register row, and the loop stops at the first
    // failure.
    for (qsizetype i = 0; done && i < stays.size(); ++i)
        done = markIssued(transaction, stays[i].first()->stay, copies(stays[i]), issued.date());
    if (!done || !transaction.commit()) {
        QFile::remove(archived); // not issued: no receipt may exist for it
        return {};
    }
    if (gone > 0)
        showMessage(
            QString::number(gone) +
                QStringLiteral("枚の領収書は他の端末で発行済みのため、残りを発行しました。"),
            MsgButtons::Ok, MsgIcon::Information);
    // The serials follow the statements as re-read inside the transaction, not the list shown,
    // since those issued elsewhere are left out.
    if (serials) {
        for (const Statement& s : statements)
            serials->append(s.serial);
    }
    return archived;
}

// Printing runs only after IssueStatements has committed, so a print failure cannot undo the
// issue.
bool IssueStayReceipts(const StayKey& stay, const QList<int>& numbers, const QString& printer,
                       const PaymentChoice& payment) {
    const std::optional<QList<Statement>> statements = StayStatements(stay, numbers);
    if (!statements)
        return false;
    const QString archived = IssueStatements(*statements, payment);
    if (archived.isEmpty())
        return false;
    SpreadsheetPrinter(appFolder()).printPdf(archived, printer);
    return true;
}

// A failed settings read short-circuits to nullopt without trying to read the stay.
std::optional<QList<Statement>> StayStatements(const StayKey& stay, const QList<int>& numbers) {
    const std::optional<StatementSettings> settings = ReadStatementSettings();
    const std::optional<QList<StayLines>> read =
        settings ? ReadStatementStays(*settings, StayCondition(stay, QStringLiteral("T_KVX_RIYOU")),
                                      StayCondition(stay))
                 : std::nullopt;
    if (!read)
        return std::nullopt;
    if (read->isEmpty()) {
        showMessage(kMissing, MsgButtons::Ok, MsgIcon::Exclamation);
        return std::nullopt;
    }
    QList<Statement> statements;
    for (int n : numbers) {
        // The conditions select one stay, so only the first StayLines read is used for every
        // number.
        std::optional<Statement> statement = MakeStatement(read->first(), n, *settings);
        if (!statement)
            return std::nullopt;
        statements.append(*statement);
    }
    return statements;
}

// The stays come in the order ReadStatementStays returns, and each stay's open numbers follow in
// key order.
std::optional<QList<Statement>> DayStatements(QDate checkOut) {
    // Every table read once for the day: the settings, the stays with their guests, the lines.
    const std::optional<StatementSettings> settings = ReadStatementSettings();
    const QString day = JetDateLiteral(checkOut);
    const std::optional<QList<StayLines>> stays =
        settings ? ReadStatementStays(*settings, QStringLiteral("T_KVX_RIYOU.CKODATE = ") + day,
                                      QStringLiteral("CKODATE = ") + day)
                 : std::nullopt;
    if (!stays)
        return std::nullopt;
    QList<Statement> all;
    for (const StayLines& stay : *stays) {
        // Its open receipt numbers, ascending.
        for (const ReceiptKey& receipt : stay.groups.keys()) {
            if (receipt.first != 0)
                continue;
            const std::optional<Statement> statement =
                MakeStatement(stay, int(receipt.second), *settings);
            if (!statement)
                return std::nullopt;
            all.append(*statement);
        }
    }
    return all;
}

bool IssueDayReceipts(QDate checkOut, const QString& printer, const PaymentChoice& payment) {
    const std::optional<QList<Statement>> all = DayStatements(checkOut);
    if (!all)
        return false;
    if (all->isEmpty()) {
        showMessage(QStringLiteral("印刷するデータがありません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return false;
    }
    // One transaction for every stay: all are issued, or none.
    const QString archived = IssueStatements(*all, payment);
    if (archived.isEmpty())
        return false;
    SpreadsheetPrinter(appFolder()).printPdf(archived, printer);
    return true;
}

// Sums TANKA × SURYO over the stay's receipted lines, skips class 4, and subtracts the total from
// KINGAKU. Lines of 2 × 5000 and 1 × 300 lower it by 10300.
bool RevertStayReceipts(const StayKey& stay) {
    SaveTransaction transaction;
    if (!transaction.begin())
        return false;
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEISAI WHERE") + StayCondition(stay) +
                    QStringLiteral(" AND RYOSYUDT IS NOT NULL "));
    if (!r) {
        transaction.rollback();
        return false;
    }
    // What their printing added: classes 1 to 3; coupons were never part of it.
    Currency total;
    for (; !r->eof(); r->moveNext()) {
        if (fieldText(*r, u"KBN") == u"4")
            continue;
        const std::optional<Currency> price = NullToDefault(r->field(u"TANKA")).checkedCurrency();
        const std::optional<Currency> quantity =
            NullToDefault(r->field(u"SURYO")).checkedCurrency();
        const std::optional<Currency> amount =
            price && quantity ? price->times(*quantity) : std::nullopt;
        // A non-numeric field or an overflowing product or sum are all reported with the
        // amount-too-large message.
        if (!amount || !total.add(*amount)) {
            closeRecords(r);
            transaction.rollback();
            showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
    }
    closeRecords(r);
    // Order: KINGAKU lowered, the register's receipts voided, then the dates cleared; any failure
    // short-circuits before commit. The reopened lines keep their RYOSYUNO.
    return transaction.execOne(QStringLiteral("UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU - ") +
                                   moneyLiteral(total) + QStringLiteral(" WHERE") +
                                   StayCondition(stay),
                               kMissing) &&
           VoidStayReceipts(transaction, stay, QDateTime::currentDateTime()) &&
           transaction.exec(QStringLiteral("UPDATE T_KVX_MEISAI SET RYOSYUDT = NULL WHERE") +
                            StayCondition(stay) + QStringLiteral(" AND RYOSYUDT IS NOT NULL")) &&
           transaction.commit();
}

} // namespace kvx
