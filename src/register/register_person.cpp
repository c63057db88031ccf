#include "register/register_person.h"

namespace kvx {

namespace {

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

QString joined(const QStringList& parts, QStringView separator) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!blank(part))
            kept << part.trimmed();
    }
    return kept.join(separator);
}

// A Latin letter or digit, a comma or a hyphen: a foreign address, or a house number.
bool latin(QChar c) {
    return c.unicode() < 0x100;
}

} // namespace

QString RegisterPerson::fullName() const {
    return joined({name1, name2}, u"　");
}

// The address as one line: the prefecture runs into the town as Japanese writes it
// ("東京都千代田区…"), the building stands apart ("…1-1 山田ビル", "…丸の内　山田ビル"), and
// a part meeting Latin letters or digits is set off by a space ("NY 350 5th Ave").
QString RegisterPerson::fullAddress() const {
    const QString parts[] = {adrs1.trimmed(), adrs2.trimmed(), adrs3.trimmed()};
    QString address;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty())
            continue;
        if (!address.isEmpty()) {
            if (latin(address.back()) || latin(parts[i].front()))
                address += u' ';
            else if (i == 2)
                address += u'　';
        }
        address += parts[i];
    }
    return address;
}

QString RegisterPerson::contact() const {
    return blank(telNo) ? mail.trimmed() : telNo.trimmed();
}

QStringList MissingRegisterItems(const RegisterPerson& person) {
    QStringList missing;
    if (blank(person.name1) && blank(person.name2))
        missing << QStringLiteral("氏名");
    if (person.fullAddress().isEmpty())
        missing << QStringLiteral("住所");
    if (person.contact().isEmpty())
        missing << QStringLiteral("連絡先");
    if (person.nonResident) {
        if (blank(person.nationality))
            missing << QStringLiteral("国籍");
        if (blank(person.passportNo))
            missing << QStringLiteral("旅券番号");
        if (blank(person.passportImage))
            missing << QStringLiteral("旅券の写し");
    }
    return missing;
}

bool RegisterIncomplete(const QList<RegisterPerson>& persons, int partySize) {
    if (persons.size() < partySize || persons.isEmpty())
        return true;
    for (const RegisterPerson& person : persons) {
        if (!MissingRegisterItems(person).isEmpty())
            return true;
    }
    return false;
}

QString RegisterGapsText(const QList<RegisterPerson>& persons, int partySize) {
    QStringList lines;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        const QStringList missing = MissingRegisterItems(persons[i]);
        if (!missing.isEmpty())
            lines << QStringLiteral("　%1人目 %2：%3")
                         .arg(i + 1)
                         .arg(persons[i].fullName(), missing.join(u'、'));
    }
    if (persons.size() < partySize)
        lines << QStringLiteral("　宿泊者 %1名のうち %2名分の記入しかありません")
                     .arg(partySize)
                     .arg(persons.size());
    return lines.join(u'\n');
}

} // namespace kvx
