#include "ctl/import_bookings_command.h"

#include "bookings/booking_import.h"
#include "ctl/caller_path.h"
#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

QString previewText(const QList<ImportRow>& rows) {
    QString text;
    for (const ImportRow& row : rows)
        text += ImportRowText(row) + u'\n';
    return text;
}

} // namespace

int importBookingsCommand(const QStringList& args) {
    QStringList words = args;
    const bool dryRun = words.removeAll(QStringLiteral("--dry-run")) > 0;
    const qsizetype at = words.indexOf(QStringLiteral("--layout"));
    QString layoutName;
    if (at >= 0 && at + 1 < words.size()) {
        layoutName = words.at(at + 1);
        words.remove(at, 2);
    }
    if (layoutName.isEmpty() || words.size() != 1 || words.first().startsWith(u'-')) {
        printUsageLine("import-bookings FILE --layout NAME [--dry-run]");
        return 2;
    }
    const LayoutRead layout = ReadBookingLayout(layoutName);
    if (!layout.layout) {
        QString text = layout.error;
        if (const QStringList names = BookingLayoutNames(); !names.isEmpty())
            text += QStringLiteral("\n取込設定: ") + names.join(QStringLiteral(", "));
        tellError("import-bookings", text + QStringLiteral("\n何も取り込んでいません。"));
        return 1;
    }
    const QString path = callerPath(words.first());
    const BookingFile file = ReadBookings(path, *layout.layout);
    if (!file.error.isEmpty()) {
        tellError("import-bookings", path + QStringLiteral(": ") + file.error +
                                         QStringLiteral("\n何も取り込んでいません。"));
        return 1;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<QList<ImportRow>> rows = PreviewImport(file.bookings, *layout.layout);
    if (!rows)
        return 1;
    writeText(previewText(*rows));
    if (dryRun || !HasImportWrites(*rows))
        return 0;
    const ImportWrite write = ApplyImport(*rows, *layout.layout);
    switch (write.outcome) {
    case ImportWrite::Outcome::Written:
        writeText(QStringLiteral("%1 件の予約を取り込みました。\n").arg(write.written));
        return 0;
    case ImportWrite::Outcome::ChangedMeanwhile:
        writeText(QStringLiteral("今の内容:\n") + previewText(write.rows));
        tellError("import-bookings",
                  QStringLiteral(
                      "他の端末で取り込まれたか、読み込んだ後にデータが変わりました。"
                      "何も取り込んでいません。\n今の内容を確かめて、もう一度実行してください。"));
        return 1;
    case ImportWrite::Outcome::Failed:
        break;
    }
    tellError("import-bookings", QStringLiteral("書き込めませんでした。何も取り込んでいません。"));
    return 1;
}

} // namespace kvx::ctl
