#include "stays/stay_save.h"

#include "billing/lodging_tax_rules.h"
#include "messages/message_box.h"
#include "register/guest_ids.h"
#include "register/passport_images.h"
#include "register/register_rows.h"
#include "stays/room_overlap.h"
#include "stays/stay_nights.h"
#include "values/variant.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

constexpr int kAddressBytes = 50; // each address line of the guest record

const QString kStayMissing = QStringLiteral(
    "対象の利用データが見つかりません。他の画面で変更または削除された可能性があります。");
const QString kStayExists = QStringLiteral(
    "同じ顧客で同じチェックイン日・チェックアウト日の利用データが既に登録されています。");

QString textLiteral(const QString& text) {
    return ToSqlLiteral(text);
}

QString numberLiteral(const QString& text) {
    return ToSqlLiteral(Variant::fromLong(qint32(text.trimmed().toLong())));
}

QString positionLiteral(int position) {
    return ToSqlLiteral(Variant::fromLong(position));
}

StayKey keyOf(const QString& guestId, const StayHeader& header) {
    return {guestId, ParseEntryDate(header.checkIn), ParseEntryDate(header.checkOut)};
}

// The stay is new for the guest when it was entered for a guest not yet registered; an
// edit keeps what was stored.
QString kbnOf(const StayHeader& header) {
    return header.repeatGuest ? QStringLiteral("'1'") : QStringLiteral("'0'");
}

std::optional<bool> stayExists(const StayKey& key) {
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_RIYOU WHERE") + StayCondition(key),
        u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64() > 0;
}

QString insertGuestSql(const QString& id, const StayHeader& h) {
    // The reading is stored only when one was caught, so a guest typed without the input
    // method is written as before (its reading left Null for the guest window to ask).
    const bool reading = !h.reading.isEmpty();
    // So is the address, typed at the desk or left for the register and the guest window.
    const bool address = !(h.postNo + h.address1 + h.address2 + h.address3).trimmed().isEmpty();
    return QStringLiteral("INSERT INTO T_KVX_USER (") + QStringLiteral("ID, NAME1, NAME2, TELNO") +
           (reading ? QStringLiteral(", KANA") : QString()) +
           (address ? QStringLiteral(", POSTNO, ADRS1, ADRS2, ADRS3") : QString()) +
           QStringLiteral(") VALUES (") + textLiteral(id) + u',' + textLiteral(h.surname) + u',' +
           textLiteral(h.givenName) + u',' + textLiteral(h.telephone) +
           (reading ? u',' + textLiteral(h.reading.left(100)) : QString()) +
           (address ? u',' + textLiteral(h.postNo) + u',' + textLiteral(h.address1) + u',' +
                          textLiteral(h.address2) + u',' + textLiteral(h.address3)
                    : QString()) +
           u')';
}

QString insertStaySql(const StayKey& key, const StayHeader& h, const QString& today) {
    QStringList values = {textLiteral(key.guestId),
                          kbnOf(h),
                          textLiteral(key.checkIn.toString(QStringLiteral("yyyy/MM/dd"))),
                          QString::number(NightsOf(key)),
                          textLiteral(key.checkOut.toString(QStringLiteral("yyyy/MM/dd"))),
                          textLiteral(h.arrival),
                          numberLiteral(h.adults),
                          numberLiteral(h.children),
                          numberLiteral(h.usageClassId),
                          textLiteral(h.roomId),
                          positionLiteral(h.transport),
                          positionLiteral(h.pickup),
                          textLiteral(h.staffName),
                          QStringLiteral("0"),
                          QStringLiteral("0")};
    for (const QString& name : h.addressees)
        values << textLiteral(name);
    values << today << today;
    return QStringLiteral("INSERT INTO T_KVX_RIYOU VALUES (") + values.join(u',') + u')';
}

QString updateStaySql(const StayKey& key, const StayHeader& h, const QString& today) {
    QString sql =
        QStringLiteral("UPDATE T_KVX_RIYOU SET ") + QStringLiteral(" KBN = ") + kbnOf(h) +
        QStringLiteral(", IRIKOMI = ") + textLiteral(h.arrival) + QStringLiteral(", NINZU1 = ") +
        numberLiteral(h.adults) + QStringLiteral(", NINZU2 = ") + numberLiteral(h.children) +
        QStringLiteral(", SOKYAKU = ") + numberLiteral(h.usageClassId) +
        QStringLiteral(", ROOM = ") + textLiteral(h.roomId) + QStringLiteral(", KAKARI = ") +
        textLiteral(h.staffName) + QStringLiteral(", KOTU = ") + positionLiteral(h.transport) +
        QStringLiteral(", SOGEI = ") + positionLiteral(h.pickup);
    for (int i = 0; i < kAddressees; ++i)
        sql += QStringLiteral(", RYOSYUNM%1 = ").arg(i + 1) + textLiteral(h.addressees[i]);
    return sql + QStringLiteral(", UPDDATE = ") + today + QStringLiteral(" WHERE") +
           StayCondition(key);
}

// Moves a stored stay to other dates: its header (nights recomputed) and every line,
// receipted ones and those kept aside too.
bool moveStay(SaveTransaction& transaction, const StayKey& from, const StayKey& to) {
    const QString dates = QStringLiteral(" SET CKIDATE = ") + JetDateLiteral(to.checkIn) +
                          QStringLiteral(", CKODATE = ") + JetDateLiteral(to.checkOut);
    return transaction.execOne(QStringLiteral("UPDATE T_KVX_RIYOU") + dates +
                                   QStringLiteral(", HAKUSU = ") + QString::number(NightsOf(to)) +
                                   QStringLiteral(" WHERE") + StayCondition(from),
                               kStayMissing) &&
           transaction.exec(QStringLiteral("UPDATE T_KVX_MEISAI") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           transaction.exec(QStringLiteral("UPDATE T_KVX_MEISAIBK") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           transaction.exec(QStringLiteral("UPDATE T_KVX_SYUKUZEIMEN") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           // What the kitchen was told of the stay and of its persons goes along.
           transaction.exec(QStringLiteral("UPDATE T_KVX_SYOKUJI") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           transaction.exec(QStringLiteral("UPDATE T_KVX_ARERUGI") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           // A booking taken from a travel site's list stays linked to its stay.
           transaction.exec(QStringLiteral("UPDATE T_KVX_YOYAKUSAKI") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           // Its receipts stay its own: the books find them by the stay, and F7 voids them.
           transaction.exec(QStringLiteral("UPDATE T_KVX_RECEIPT") + dates +
                            QStringLiteral(" WHERE") + StayCondition(from)) &&
           MoveRegister(transaction, from, to);
}

// The stay's 宿泊税 exemption as entered: a row while it is exempt, none otherwise.
bool storeLodgingTaxExemption(SaveTransaction& transaction, const StayKey& key, const StayHeader& h,
                              const QString& today) {
    if (!transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYUKUZEIMEN WHERE") +
                          StayCondition(key)))
        return false;
    if (!h.lodgingTaxExempt)
        return true;
    return transaction.exec(
        QStringLiteral("INSERT INTO T_KVX_SYUKUZEIMEN (ID, CKIDATE, CKODATE, RIYU, CREDATE, "
                       "UPDDATE) VALUES (") +
        textLiteral(key.guestId) + u',' + JetDateLiteral(key.checkIn) + u',' +
        JetDateLiteral(key.checkOut) + u',' + textLiteral(SchoolTripExemption()) + u',' + today +
        u',' + today + u')');
}

void tell(const QString& text) {
    showMessage(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

// The room stored for the stay: its first night's.
std::optional<QString> storedRoom(const StayKey& key) {
    const std::optional<Variant> room = QueryFirstValue(
        QStringLiteral("SELECT ROOM FROM T_KVX_RIYOU WHERE") + StayCondition(key), u"ROOM");
    if (!room)
        return std::nullopt;
    return NullToDefault(*room).toString().trimmed();
}

// The nights of the saved stay: all in the chosen room when the room was chosen anew; a
// stay that moved keeps its rooms; otherwise they stay as they are (a stay split over rooms
// stays split). Written after the stay's own rows, within the save.
bool storeNights(SaveTransaction& transaction, const StayKey& key,
                 const std::optional<StayKey>& stored, const QString& roomId, bool roomChosen) {
    std::optional<QList<StayNight>> nights;
    if (roomChosen) {
        nights = nightsInRoom(key, roomId);
    } else if (stored && !(key == *stored)) {
        const std::optional<QList<StayNight>> previous = storedStayNights(*stored);
        if (!previous)
            return false;
        nights = nightsKeptFrom(key, *previous, roomId);
    }
    if (!nights)
        return true;
    if (stored && !(key == *stored) && !clearStayNights(transaction, *stored))
        return false;
    switch (writeStayNights(transaction, key, *nights)) {
    case NightsWrite::Written:
        return true;
    case NightsWrite::LostRace:
        tell(nightsTakenElsewhere());
        return false;
    case NightsWrite::Failed:
        return false;
    }
    return false;
}

// The rows of a checked entry, within the caller's transaction.
std::optional<StayKey> writeStay(SaveTransaction& transaction, const StayEntry& entry,
                                 const std::optional<StayKey>& stored, bool roomChosen) {
    const StayHeader& h = entry.header;
    const QString today = JetDateLiteral(QDate::currentDate());
    const bool newGuest = h.guestId.isEmpty();
    StayKey key = keyOf(h.guestId, h);
    const bool moved = stored && !(key == *stored);
    if (newGuest) {
        const std::optional<QString> id = NextGuestId();
        if (!id)
            return std::nullopt;
        key.guestId = *id;
        if (!transaction.exec(insertGuestSql(*id, h)))
            return std::nullopt;
    }
    if (!stored) {
        // A new stay always gets its header, or its lines would belong to nothing.
        if (!transaction.exec(insertStaySql(key, h, today)))
            return std::nullopt;
    } else {
        if (moved && !moveStay(transaction, *stored, key))
            return std::nullopt;
        if ((entry.headerEdited || entry.namesEdited || moved) &&
            !transaction.execOne(updateStaySql(key, h, today), kStayMissing))
            return std::nullopt;
    }
    if ((!stored || entry.headerEdited || moved) &&
        !storeLodgingTaxExemption(transaction, key, h, today))
        return std::nullopt;
    if (!storeNights(transaction, key, stored, h.roomId, roomChosen))
        return std::nullopt;
    if (!WriteRegisterAtStaySave(transaction, key, h.roomId))
        return std::nullopt;
    for (int grid = 0; grid < kLineGrids; ++grid) {
        if (!entry.linesEdited[grid])
            continue;
        for (const QString& sql :
             ReplaceChargeLinesSql(key, grid, entry.lines[grid], QDate::currentDate())) {
            if (!transaction.exec(sql))
                return std::nullopt;
        }
    }
    return key;
}

} // namespace

QString StayInputProblem(const StayEntry& entry) {
    const StayHeader& h = entry.header;
    if (h.surname.trimmed().isEmpty())
        return QStringLiteral("顧客名が未入力です。");
    const QDate checkIn = ParseEntryDate(h.checkIn);
    if (!checkIn.isValid())
        return QStringLiteral("チェックイン日付が未入力か不正な値です。");
    const QDate checkOut = ParseEntryDate(h.checkOut);
    // A check-out before the check-in would make negative nights.
    if (!checkOut.isValid() || checkOut < checkIn)
        return QStringLiteral("チェックアウト日付が未入力か不正な値です。");
    if (h.usageClassId.isEmpty())
        return QStringLiteral("送客区分が未選択です。");
    // A new guest's address within the guest window's own limits.
    if (h.guestId.isEmpty()) {
        const std::pair<const QString&, const char16_t*> limits[] = {
            {h.address1, u"住所（都道府県名）の入力可能な文字数（全角25文字以内）を超過してます。"},
            {h.address2, u"住所２の入力可能な文字数（全角25文字以内）を超過してます。"},
            {h.address3, u"住所３の入力可能な文字数（全角25文字以内）を超過してます。"}};
        for (const auto& [text, message] : limits) {
            if (AnsiByteLength(text) > kAddressBytes)
                return QString::fromUtf16(message);
        }
    }
    // Every total of the window and of the receipts is a part of this sum of magnitudes.
    Currency magnitudes;
    for (int grid = 0; grid < kLineGrids; ++grid) {
        for (const ChargeLine& line : entry.lines[grid]) {
            if (const QString problem = ChargeLineProblem(grid, line); !problem.isEmpty())
                return problem;
            const Currency amount = *LineAmount(line.price, line.quantity);
            if (!(amount < Currency() ? magnitudes.subtract(amount) : magnitudes.add(amount)))
                return QStringLiteral("利用金額の合計が大きすぎるため保存できません。");
        }
    }
    return {};
}

StaySave SaveStayRecord(const StayEntry& entry, const std::optional<StayKey>& stored,
                        RoomSharing sharing) {
    if (const QString problem = StayInputProblem(entry); !problem.isEmpty()) {
        tell(problem);
        return {};
    }
    const StayHeader& h = entry.header;
    const bool newGuest = h.guestId.isEmpty();
    const StayKey key = keyOf(h.guestId, h);
    const bool moved = stored && !(key == *stored);

    // The key of another stay of the guest is refused before anything is written.
    if (!newGuest && (!stored || moved)) {
        const std::optional<bool> exists = stayExists(key);
        if (!exists)
            return {};
        if (*exists) {
            tell(kStayExists);
            return {};
        }
    }

    // A room chosen for a new stay, or another room chosen for a stored one, takes every
    // night; the clerk is asked first when another party holds it, or it is stopped, on one
    // of them.
    bool roomChosen = !stored;
    if (stored) {
        const std::optional<QString> room = storedRoom(*stored);
        if (!room)
            return {};
        roomChosen = *room != h.roomId.trimmed();
    }
    if (sharing == RoomSharing::Ask && roomChosen) {
        const std::optional<QList<RoomHolder>> holders =
            RoomHolders(h.roomId, key.checkIn, key.checkOut, stored);
        const std::optional<std::optional<RoomStop>> stop =
            holders ? RoomStopDuring(h.roomId, key.checkIn, key.checkOut) : std::nullopt;
        if (!stop)
            return {};
        if (!holders->isEmpty() || *stop) {
            const std::optional<Variant> room =
                QueryFirstValue(QStringLiteral("SELECT ROOMNAME FROM T_KVX_ROOM WHERE ID = ") +
                                    ToSqlLiteral(h.roomId),
                                u"ROOMNAME");
            if (!room)
                return {};
            return {std::nullopt, RoomOverlapQuestion(NullToDefault(*room).toString().trimmed(),
                                                      *holders, *stop)};
        }
    }

    SaveTransaction transaction;
    if (!transaction.begin())
        return {};
    const std::optional<StayKey> written = writeStay(transaction, entry, stored, roomChosen);
    if (!written || !transaction.commit())
        return {};
    return {written, {}};
}

std::optional<StayKey> WriteStayRecord(SaveTransaction& transaction, const StayEntry& entry,
                                       const std::optional<StayKey>& stored) {
    return writeStay(transaction, entry, stored, !stored);
}

std::optional<RegisterRemoval> DeleteStayRecord(const StayKey& key) {
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    std::optional<RegisterRemoval> removal = DeleteStayWithin(transaction, key);
    if (!removal || !transaction.commit())
        return std::nullopt;
    RemovePassportImages(removal->images);
    return removal;
}

std::optional<RegisterRemoval> DeleteStayWithin(SaveTransaction& transaction, const StayKey& key) {
    if (!transaction.execOne(QStringLiteral("DELETE FROM T_KVX_RIYOU WHERE ") + StayCondition(key),
                             kStayMissing) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI WHERE ") + StayCondition(key)) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_MEISAIBK WHERE ") +
                          StayCondition(key)) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYUKUZEIMEN WHERE ") +
                          StayCondition(key)) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_SYOKUJI WHERE ") +
                          StayCondition(key)) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_ARERUGI WHERE ") +
                          StayCondition(key)) ||
        !clearStayNights(transaction, key))
        return std::nullopt;
    return KeepRegisterOnStayDelete(transaction, key, QDate::currentDate());
}

} // namespace kvx
