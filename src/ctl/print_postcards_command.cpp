// kvxctl print postcards [GUEST...]: one card per guest named, or per direct-mail guest.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "messages/message_box.h"
#include "reports/postcards.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

int printPostcardsCommand(const QStringList& args) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    useAppFolderTemplates();
    QStringList ids;
    if (options.arguments.isEmpty()) {
        const auto guests = readDirectMailGuests();
        if (!guests)
            return 1;
        for (const DirectMailGuest& guest : *guests)
            ids.append(guest.id);
    } else {
        ids = options.arguments;
        ids.removeDuplicates();
    }
    const auto read = readPostcards(ids, [](const QString& id) {
        std::fprintf(stderr, "kvxctl print postcards: 顧客 %s がありません。飛ばしました。\n",
                     id.toUtf8().constData());
    });
    if (!read)
        return 1;
    const QList<KeyedCells>& cards = *read;
    if (cards.isEmpty()) {
        showMessage(QStringLiteral("印刷対象が0件です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return 1;
    }
    if (options.cells) {
        for (const KeyedCells& card : cards)
            writeText(QStringLiteral("--- ") + escapedForLine(card.key) + u'\n' +
                      cellsAsText(card.cells));
        return 0;
    }
    return printSheetCopies(kPostcardTemplate, cards, printTarget(options)) == PrintOutcome::Printed
               ? 0
               : 1;
}

} // namespace kvx::ctl
