// One person of a stay in the guest register (宿泊者名簿), as the desk wrote it down, and what
// the law asks of it: name, address and contact for everyone; for a foreign guest without an
// address in Japan also nationality, passport number and a copy of the passport.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

struct RegisterPerson {
    int lineNo = 0; // 1 the stay's own guest, then the companions
    QString name1, name2, kana;
    QString postNo, adrs1, adrs2, adrs3;
    QString telNo, mail;
    bool nonResident = false; // 日本国内に住所を有しない外国人
    QString nationality;      // ISO 3166 code
    QString passportNo;
    QString passportImage; // file name in the passport folder; "" without a copy
    QString roomName;      // the stay's room when last saved
    QDate deleted;         // the day its stay was deleted; invalid while the stay exists

    QString fullName() const;    // NAME1 and NAME2 with one full-width blank between
    QString fullAddress() const; // prefecture and the address lines joined
    QString contact() const;     // telephone, else e-mail

    bool operator==(const RegisterPerson&) const = default;
};

// What the person's line lacks, in the order of the form ("氏名", "住所", "連絡先", "国籍",
// "旅券番号", "旅券の写し"); empty when it is complete.
QStringList MissingRegisterItems(const RegisterPerson& person);

// The lines of a stay lack something, or there are fewer lines than the party's persons.
bool RegisterIncomplete(const QList<RegisterPerson>& persons, int partySize);

// What is missing, one line per gap, for the completeness question: "　2人目 山田　花子：住所、
// 連絡先", and "　宿泊者 3名のうち 2名分の記入しかありません" when lines are missing.
QString RegisterGapsText(const QList<RegisterPerson>& persons, int partySize);

} // namespace kvx
