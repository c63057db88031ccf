#include "ctl/print_stay_choice.h"

#include "ctl/text_output.h"
#include "keys/stay_key.h"

#include <cstdio>

namespace kvx::ctl {

namespace {} // namespace

bool takeCheckInOption(const char* command, QStringList& args, QDate& checkIn) {
    const qsizetype at = args.indexOf(QStringLiteral("--checkin"));
    if (at < 0)
        return true;
    checkIn = at + 1 < args.size() ? ParseEntryDate(args.at(at + 1)) : QDate();
    if (!checkIn.isValid()) {
        tellError(command, QStringLiteral("--checkin には yyyy/mm/dd の日付を指定してください。"));
        return false;
    }
    args.remove(at, 2);
    return true;
}

std::optional<StayKey> oneStayCovering(const char* command, const QString& guest, QDate day,
                                       QDate checkIn) {
    const std::optional<QList<StayKey>> stays = StaysCovering(guest, day, checkIn);
    if (!stays)
        return std::nullopt;
    if (stays->isEmpty()) {
        tellError(command, QStringLiteral("その顧客には、その日を含む宿泊がありません。"));
        return std::nullopt;
    }
    if (stays->size() > 1) {
        tellError(command, QStringLiteral("その顧客の二つの宿泊がその日を含みます。--checkin "
                                          "でどちらかを指定してください。"));
        return std::nullopt;
    }
    return stays->first();
}

std::optional<StayKey> stayCheckingIn(const char* command, const QString& guest, QDate checkIn) {
    const std::optional<QList<StayKey>> stays = StaysCovering(guest, checkIn, checkIn);
    if (!stays)
        return std::nullopt;
    if (stays->size() != 1) {
        tellError(command,
                  QStringLiteral("その顧客には、その日にチェックインする宿泊がありません。"));
        return std::nullopt;
    }
    return stays->first();
}

} // namespace kvx::ctl
