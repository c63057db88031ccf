// The monthly figures of the tourism agency's accommodation survey (宿泊旅行統計調査) from the
// stays and the guest register: guest-nights, guests and rooms used, and of the persons where
// they live: within the inn's prefecture, elsewhere in Japan, abroad (by the survey's country
// groups) or unknown. A person counts as unknown when the register has no line for them or
// their line lacks what places them (a prefecture for a resident, a nationality for a guest
// from abroad); the persons whose register line is missing or incomplete are counted too.
#pragma once

#include "stats/table_sheet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// A count as the survey asks it: 延べ (persons × the month's nights) and 実 (persons of the
// stays checking in in the month, once per stay).
struct PersonCount {
    qint64 nights = 0;
    qint64 guests = 0;
    PersonCount& operator+=(const PersonCount& other) {
        nights += other.nights;
        guests += other.guests;
        return *this;
    }
};

// The survey's country groups of foreign guests, その他 last.
const QStringList& SurveyCountryGroups();
// The group of an ISO 3166 code: its name, or "その他".
QString SurveyCountryGroup(const QString& code);

struct SurveyFigures {
    QDate month;          // its first day
    QString prefecture;   // the inn's
    PersonCount total;    // 延べ宿泊者数 / 実宿泊者数
    qint64 roomsUsed = 0; // 利用客室数: room-nights
    PersonCount withinPrefecture;
    PersonCount outsidePrefecture;
    PersonCount abroad;
    PersonCount unknown;
    QList<PersonCount> countries;  // by SurveyCountryGroups
    qint64 incompleteRegister = 0; // persons of the month's stays with a line missing or lacking
};

// The survey's figures of the month. Nullopt when a query failed (the session told the user)
// or the inn's address names no prefecture (told: the clerk sets it in 利用者マスタ).
std::optional<SurveyFigures> ReadSurveyFigures(QDate month);

// The figures as rows of label, 延べ, 実 (the heading first).
QList<QStringList> SurveyRows(const SurveyFigures& figures);

// The title, the rows and what each count means.
TableSheet SurveySheet(const SurveyFigures& figures);

} // namespace kvx
