#include "register/register_rows.h"

#include "register/passport_images.h"
#include "register/register_guest_fill.h"
#include "values/variant.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QSet>

namespace kvx {

namespace {

const QString kColumns = QStringLiteral(
    "ID, CKIDATE, CKODATE, LNO, NAME1, NAME2, KANA, POSTNO, ADRS1, ADRS2, ADRS3, TELNO, "
    "MAILADR, GAIKOKU, KOKUSEKI, PASSNO, PASSIMG, ROOMNAME, SAKUJO, CREDATE, UPDDATE");

QString text(const QString& value) {
    return ToSqlLiteral(value);
}

QString stamp() {
    return ToSqlLiteral(CurrentStamp());
}

QString insertSql(const StayKey& key, const RegisterPerson& p) {
    const QStringList values = {text(key.guestId),
                                JetDateLiteral(key.checkIn),
                                JetDateLiteral(key.checkOut),
                                QString::number(p.lineNo),
                                text(p.name1),
                                text(p.name2),
                                text(p.kana),
                                text(p.postNo),
                                text(p.adrs1),
                                text(p.adrs2),
                                text(p.adrs3),
                                text(p.telNo),
                                text(p.mail),
                                QString::number(p.nonResident ? 1 : 0),
                                text(p.nonResident ? p.nationality : QString()),
                                text(p.nonResident ? p.passportNo : QString()),
                                text(p.nonResident ? p.passportImage : QString()),
                                text(p.roomName),
                                p.deleted.isValid() ? JetDateLiteral(p.deleted)
                                                    : QStringLiteral("Null"),
                                stamp(),
                                stamp()};
    return QStringLiteral("INSERT INTO T_KVX_MEIBO (") + kColumns + QStringLiteral(") VALUES (") +
           values.join(u',') + u')';
}

// The statements that keep each person's allergy entry on that person when the register is
// saved as `persons`: an entry moves from the line the person was loaded from to the line
// they take now, and the entry of a person no longer on the register goes. Entries keep the
// name they were made for, so a line typed over with someone else prints to be checked.
QStringList allergyFollowStatements(const StayKey& key, const QList<RegisterPerson>& persons) {
    const QString stay = StayCondition(key);
    QStringList statements;
    QSet<int> moved;
    // Negative numbers on the way, so no entry meets another's line number.
    for (qsizetype i = 0; i < persons.size(); ++i) {
        const int from = persons[i].lineNo;
        if (from <= 0 || moved.contains(from))
            continue; // a person added since the register was read has no entry yet
        moved.insert(from);
        statements << QStringLiteral("UPDATE T_KVX_ARERUGI SET LNO = %1 WHERE").arg(-(i + 1)) +
                          stay + QStringLiteral(" AND LNO = ") + QString::number(from);
    }
    statements << QStringLiteral("DELETE FROM T_KVX_ARERUGI WHERE") + stay +
                      QStringLiteral(" AND LNO > 0")
               << QStringLiteral("UPDATE T_KVX_ARERUGI SET LNO = 0 - LNO WHERE") + stay +
                      QStringLiteral(" AND LNO < 0");
    return statements;
}

} // namespace

RegisterPerson ReadRegisterPerson(const RecordSet& r) {
    RegisterPerson p;
    p.lineNo = int(NullToDefault(r.field(u"LNO")).toInt64());
    p.name1 = fieldText(r, u"NAME1");
    p.name2 = fieldText(r, u"NAME2");
    p.kana = fieldText(r, u"KANA");
    p.postNo = fieldText(r, u"POSTNO");
    p.adrs1 = fieldText(r, u"ADRS1");
    p.adrs2 = fieldText(r, u"ADRS2");
    p.adrs3 = fieldText(r, u"ADRS3");
    p.telNo = fieldText(r, u"TELNO");
    p.mail = fieldText(r, u"MAILADR");
    p.nonResident = NullToDefault(r.field(u"GAIKOKU")).toInt64() == 1;
    p.nationality = fieldText(r, u"KOKUSEKI");
    p.passportNo = fieldText(r, u"PASSNO");
    p.passportImage = fieldText(r, u"PASSIMG");
    p.roomName = fieldText(r, u"ROOMNAME");
    const Variant deleted = r.field(u"SAKUJO").value;
    if (!deleted.isNull())
        p.deleted = deleted.toDate().date();
    return p;
}

namespace {

// The passport copies of the lines a condition selects.
std::optional<QStringList> imagesWhere(const QString& condition) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT PASSIMG FROM T_KVX_MEIBO WHERE ") + condition);
    if (!records)
        return std::nullopt;
    QStringList images;
    for (; !records->eof(); records->moveNext()) {
        const QString name = fieldText(*records, u"PASSIMG").trimmed();
        if (!name.isEmpty())
            images << name;
    }
    closeRecords(records);
    return images;
}

std::optional<qint64> countWhere(const QString& condition) {
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_MEIBO WHERE ") + condition, u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64();
}

std::optional<QDate> latestCheckOutWhere(const QString& condition) {
    const std::optional<Variant> latest = QueryFirstValue(
        QStringLiteral("SELECT MAX(CKODATE) AS LATEST FROM T_KVX_MEIBO WHERE ") + condition,
        u"LATEST");
    if (!latest)
        return std::nullopt;
    return latest->isNull() ? QDate() : latest->toDate().date();
}

// Lines of the condition still kept on `today` stay and are marked; the others go.
std::optional<RegisterRemoval> keepOrDrop(SaveTransaction& transaction, const QString& condition,
                                          QDate today) {
    const QString oldestKept = JetDateLiteral(LatestPurgeDate(today));
    const QString recent = QStringLiteral(" AND CKODATE >= ") + oldestKept;
    const QString old = QStringLiteral(" AND CKODATE < ") + oldestKept;
    RegisterRemoval removal;
    const std::optional<qint64> kept = countWhere(condition + recent);
    const std::optional<QDate> latest = latestCheckOutWhere(condition + recent);
    const std::optional<QStringList> images = imagesWhere(condition + old);
    if (!kept || !latest || !images) {
        transaction.rollback();
        return std::nullopt;
    }
    removal.kept = int(*kept);
    removal.keptUntil = latest->isValid() ? RegisterKeptUntil(*latest) : QDate();
    removal.images = *images;
    if (!transaction.exec(QStringLiteral("UPDATE T_KVX_MEIBO SET SAKUJO = ") +
                          JetDateLiteral(today) + QStringLiteral(" WHERE ") + condition + recent +
                          QStringLiteral(" AND SAKUJO IS NULL")) ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_MEIBO WHERE ") + condition + old))
        return std::nullopt;
    return removal;
}

} // namespace

QDate RegisterKeptUntil(QDate checkOut) {
    return checkOut.addYears(kRegisterYears);
}

std::optional<QList<RegisterPerson>> LoadRegister(const StayKey& key) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEIBO WHERE") + StayCondition(key) +
                    QStringLiteral(" ORDER BY LNO"));
    if (!records)
        return std::nullopt;
    QList<RegisterPerson> persons;
    for (; !records->eof(); records->moveNext())
        persons << ReadRegisterPerson(*records);
    closeRecords(records);
    return persons;
}

std::optional<QHash<StayKey, QList<RegisterPerson>>> RegistersCovering(QDate day) {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_MEIBO WHERE CKIDATE <= ") +
                    JetDateLiteral(day) + QStringLiteral(" AND CKODATE >= ") + JetDateLiteral(day) +
                    QStringLiteral(" AND SAKUJO IS NULL ORDER BY ID, CKIDATE, CKODATE, LNO"));
    if (!records)
        return std::nullopt;
    QHash<StayKey, QList<RegisterPerson>> registers;
    for (; !records->eof(); records->moveNext()) {
        const StayKey key{fieldText(*records, u"ID"), records->value(u"CKIDATE").toDate().date(),
                          records->value(u"CKODATE").toDate().date()};
        registers[key] << ReadRegisterPerson(*records);
    }
    closeRecords(records);
    return registers;
}

bool SaveRegister(const StayKey& key, const QList<RegisterPerson>& persons) {
    const std::optional<QStringList> before = imagesWhere(StayCondition(key));
    // Every line carries the room of the stay, a companion added here too.
    std::unique_ptr<RecordSet> room = openRecords(
        QStringLiteral("SELECT T_KVX_ROOM.ROOMNAME FROM T_KVX_RIYOU LEFT JOIN T_KVX_ROOM ON "
                       "T_KVX_RIYOU.ROOM = T_KVX_ROOM.ID WHERE") +
        StayCondition(key, QStringLiteral("T_KVX_RIYOU")));
    if (!before || !room)
        return false;
    std::optional<QString> roomName;
    if (!room->eof())
        roomName = fieldText(*room, u"ROOMNAME").trimmed();
    closeRecords(room);
    SaveTransaction transaction;
    if (!transaction.begin() ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_MEIBO WHERE") + StayCondition(key)))
        return false;
    QSet<QString> kept;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        RegisterPerson person = persons[i];
        person.lineNo = int(i + 1);
        if (roomName)
            person.roomName = *roomName;
        else if (!persons.isEmpty())
            person.roomName = persons.first().roomName;
        if (!transaction.exec(insertSql(key, person)))
            return false;
        if (person.nonResident)
            kept.insert(person.passportImage);
    }
    QStringList statements = allergyFollowStatements(key, persons);
    if (!persons.isEmpty())
        statements << GuestFillStatements(key.guestId, persons.first());
    for (const QString& statement : statements) {
        if (!transaction.exec(statement))
            return false;
    }
    if (!transaction.commit())
        return false;
    QStringList dropped;
    for (const QString& image : *before) {
        if (!kept.contains(image))
            dropped << image;
    }
    RemovePassportImages(dropped);
    return true;
}

std::optional<RegisterPerson> GuestAsRegisterPerson(const QString& guestId) {
    std::unique_ptr<RecordSet> guest =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_USER WHERE ID = ") + ToSqlLiteral(guestId));
    if (!guest)
        return std::nullopt;
    RegisterPerson p;
    p.lineNo = 1;
    if (!guest->eof()) {
        p.name1 = fieldText(*guest, u"NAME1").trimmed();
        p.name2 = fieldText(*guest, u"NAME2").trimmed();
        p.kana = fieldText(*guest, u"KANA").trimmed();
        p.postNo = fieldText(*guest, u"POSTNO").trimmed();
        p.adrs1 = fieldText(*guest, u"ADRS1").trimmed();
        p.adrs2 = fieldText(*guest, u"ADRS2").trimmed();
        p.adrs3 = fieldText(*guest, u"ADRS3").trimmed();
        p.telNo = fieldText(*guest, u"TELNO").trimmed();
        if (p.telNo.isEmpty())
            p.telNo = fieldText(*guest, u"KEITAI").trimmed();
        p.mail = fieldText(*guest, u"MAILADR1").trimmed();
        if (p.mail.isEmpty())
            p.mail = fieldText(*guest, u"MAILADR2").trimmed();
    }
    closeRecords(guest);
    return p;
}

bool WriteRegisterAtStaySave(SaveTransaction& transaction, const StayKey& key,
                             const QString& roomId) {
    const std::optional<qint64> first =
        countWhere(StayCondition(key).mid(1) + QStringLiteral(" AND LNO = 1"));
    std::optional<Variant> room = QueryFirstValue(
        QStringLiteral("SELECT ROOMNAME FROM T_KVX_ROOM WHERE ID = ") + ToSqlLiteral(roomId),
        u"ROOMNAME");
    if (!first || !room) {
        transaction.rollback();
        return false;
    }
    const QString roomName = NullToDefault(*room).toString().trimmed();
    if (*first == 0) {
        std::optional<RegisterPerson> p = GuestAsRegisterPerson(key.guestId);
        if (!p) {
            transaction.rollback();
            return false;
        }
        p->roomName = roomName;
        if (!transaction.exec(insertSql(key, *p)))
            return false;
    }
    return transaction.exec(QStringLiteral("UPDATE T_KVX_MEIBO SET ROOMNAME = ") + text(roomName) +
                            QStringLiteral(", SAKUJO = Null WHERE") + StayCondition(key));
}

bool MoveRegister(SaveTransaction& transaction, const StayKey& from, const StayKey& to) {
    return transaction.exec(QStringLiteral("UPDATE T_KVX_MEIBO SET CKIDATE = ") +
                            JetDateLiteral(to.checkIn) + QStringLiteral(", CKODATE = ") +
                            JetDateLiteral(to.checkOut) + QStringLiteral(" WHERE") +
                            StayCondition(from));
}

std::optional<RegisterRemoval> KeepRegisterOnStayDelete(SaveTransaction& transaction,
                                                        const StayKey& key, QDate today) {
    return keepOrDrop(transaction, StayCondition(key).mid(1), today);
}

std::optional<RegisterRemoval> KeepRegisterOnGuestDelete(SaveTransaction& transaction,
                                                         const QString& guestId, QDate today) {
    return keepOrDrop(transaction, QStringLiteral("ID = ") + ToSqlLiteral(guestId), today);
}

QDate LatestPurgeDate(QDate today) {
    const QDate checkOut = today.addYears(-kRegisterYears);
    // On 29 February three years back is the 28th, whose lines were kept through yesterday.
    return RegisterKeptUntil(checkOut) < today ? checkOut.addDays(1) : checkOut;
}

std::optional<int> PurgeRegister(QDate before) {
    const QString condition = QStringLiteral("CKODATE < ") + JetDateLiteral(before);
    SaveTransaction transaction;
    if (!transaction.begin())
        return std::nullopt;
    const std::optional<qint64> count = countWhere(condition);
    const std::optional<QStringList> images = imagesWhere(condition);
    if (!count || !images ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_MEIBO WHERE ") + condition) ||
        !transaction.commit())
        return std::nullopt;
    RemovePassportImages(*images);
    return int(*count);
}

QString RegisterKeptMessage(const RegisterRemoval& removal) {
    if (removal.kept == 0)
        return {};
    return QStringLiteral("宿泊者名簿の記載（%1名）は削除されず、チェックアウトから3年間"
                          "（%2まで）保存されます。")
        .arg(removal.kept)
        .arg(removal.keptUntil.toString(QStringLiteral("yyyy/MM/dd")));
}

} // namespace kvx
