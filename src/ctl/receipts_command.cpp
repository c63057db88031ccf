#include "ctl/receipts_command.h"

#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "stays/receipt_chain.h"
#include "stays/receipt_list.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

int usage() {
    std::fprintf(stderr, "usage: kvxctl receipts [--from yyyy/mm/dd] [--to yyyy/mm/dd] "
                         "[--min N] [--max N] [--name TEXT] [--csv] | --verify\n");
    return 2;
}

// The options into `search`; false on anything it cannot read.
bool readOptions(const QStringList& args, ReceiptSearch& search, bool& csv, bool& verify) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == u"--csv") {
            csv = true;
            continue;
        }
        if (option == u"--verify") {
            verify = true;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const QString value = args[++i];
        if (option == u"--from" || option == u"--to") {
            const QDate date = ParseEntryDate(value);
            if (!date.isValid())
                return false;
            (option == u"--from" ? search.from : search.to) = date;
        } else if (option == u"--min" || option == u"--max") {
            const std::optional<Currency> amount = Currency::parse(value);
            if (!amount)
                return false;
            (option == u"--min" ? search.minTotal : search.maxTotal) = amount;
        } else if (option == u"--name") {
            search.addressee = value;
        } else {
            return false;
        }
    }
    return !(verify && (csv || args.size() > 1));
}

} // namespace

int receiptsCommand(const QStringList& args) {
    ReceiptSearch search;
    bool csv = false;
    bool verify = false;
    if (!readOptions(args, search, csv, verify))
        return usage();
    if (!openCtlSession())
        return 1;
    if (verify) {
        const std::optional<QStringList> breaks = RegisterBreaks();
        if (!breaks)
            return 1;
        writeText(breaks->isEmpty() ? QString() : breaks->join(u'\n') + u'\n');
        return breaks->isEmpty() ? 0 : 1;
    }
    const std::optional<QList<RegisteredReceipt>> receipts = FindReceipts(search);
    if (!receipts)
        return 1;
    const std::optional<QHash<qint64, PaymentChoice>> payments = ReceiptListPayments(*receipts);
    if (!payments)
        return 1;
    if (csv) {
        const QByteArray bytes = ReceiptListCsv(*receipts, *payments);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return 0;
    }
    QString out = tabSeparatedLine(ReceiptListHeader());
    for (const RegisteredReceipt& receipt : *receipts)
        out += tabSeparatedLine(ReceiptListCells(receipt, *payments));
    writeText(out);
    return 0;
}

} // namespace kvx::ctl
