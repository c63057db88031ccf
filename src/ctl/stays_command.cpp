#include "ctl/stays_command.h"

#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "stays/stay_list_rows.h"
#include "values/jet_date.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

int staysCommand(const QStringList& args) {
    const bool all = args.contains(QStringLiteral("--all"));
    QStringList dates = args;
    dates.removeAll(QStringLiteral("--all"));
    const std::optional<QDateTime> date = dates.size() == 1 ? parseJetDate(dates[0]) : std::nullopt;
    if (!date || !date->date().isValid()) {
        std::fprintf(stderr, "usage: kvxctl stays yyyy/mm/dd [--all]\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<QList<StayListRow>> rows = loadStayList(date->date());
    if (!rows)
        return 1;
    QString out = QStringLiteral("ID\t顧客名\tチェックイン日\tチェックアウト日\t泊数\t大人人数\t"
                                 "子供人数\t入込\t交通手段\t送迎\t領収書発行\t部屋\t名簿\n");
    for (const StayListRow& row : *rows) {
        if (all || row.receipts != ReceiptState::Settled)
            out += tabSeparatedLine(stayListCells(row));
    }
    writeText(out);
    return 0;
}

} // namespace kvx::ctl
