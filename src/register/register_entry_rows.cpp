#include "register/register_entry_rows.h"

#include "register/register_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <algorithm>

namespace kvx {

RegisterStay ReadRegisterStay(const StayKey& key) {
    RegisterStay stay;
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, T_KVX_USER.NAME1, "
                       "T_KVX_USER.NAME2 FROM T_KVX_RIYOU LEFT JOIN T_KVX_USER ON "
                       "T_KVX_RIYOU.ID = T_KVX_USER.ID WHERE") +
        StayCondition(key, QStringLiteral("T_KVX_RIYOU")));
    if (records && !records->eof()) {
        stay.partySize = int(NullToDefault(records->field(u"NINZU1")).toInt64() +
                             NullToDefault(records->field(u"NINZU2")).toInt64());
        stay.guestName = fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2");
    }
    closeRecords(records);
    return stay;
}

QString RegisterStayCaption(const StayKey& key, const RegisterStay& stay) {
    return QStringLiteral("%1様　%2 ～ %3　%4名")
        .arg(stay.guestName, key.checkIn.toString(QStringLiteral("yyyy/MM/dd")),
             key.checkOut.toString(QStringLiteral("yyyy/MM/dd")))
        .arg(stay.partySize);
}

OpenedRegister OpenRegister(const StayKey& key) {
    OpenedRegister opened{LoadRegister(key).value_or(QList<RegisterPerson>()), false};
    if (opened.persons.isEmpty()) {
        if (std::optional<RegisterPerson> guest = GuestAsRegisterPerson(key.guestId)) {
            opened.persons.append(*guest);
            opened.offered = true;
        }
    }
    return opened;
}

RegisterPerson NewCompanion(const QList<RegisterPerson>& persons) {
    RegisterPerson companion;
    if (!persons.isEmpty()) {
        const RegisterPerson& first = persons.first();
        companion.postNo = first.postNo;
        companion.adrs1 = first.adrs1;
        companion.adrs2 = first.adrs2;
        companion.adrs3 = first.adrs3;
        companion.telNo = first.telNo;
    }
    return companion;
}

QString RegisterLineRemovalProblem(int index) {
    return index <= 0 ? QStringLiteral("宿泊の代表者は削除できません。") : QString();
}

bool RegisterGapsAsked(const StayKey& key, QDate today) {
    return !key.checkIn.isValid() || key.checkIn <= today;
}

QStringList OrphanedPassportImages(const QStringList& unsaved,
                                   const QList<RegisterPerson>& persons) {
    QStringList orphans;
    for (const QString& image : unsaved) {
        if (std::none_of(persons.begin(), persons.end(), [&](const RegisterPerson& p) {
                return p.nonResident && p.passportImage == image;
            }))
            orphans << image;
    }
    return orphans;
}

} // namespace kvx
