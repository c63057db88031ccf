// The inn's baths (T_KVX_YOKUSO) and their hygiene log (T_KVX_YOKUSOLOG, 浴槽の衛生管理記録):
// each entry a bath's day and time with the free residual chlorine measured, whether the
// water was changed and the bath cleaned, and who did it. Kept three years from its day and
// purged with the register. Chlorine is in hundredths of a mg/L throughout.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

enum class BathKind { Circulating = 1, FreeFlowing = 2 }; // 循環式, 掛け流し

struct Bath {
    int code = 0;
    QString name;
    BathKind kind = BathKind::Circulating;
    int changeDays = 7;    // the water changed at least every so many days
    int chlorineMin = 40;  // 0.4 mg/L unless the prefecture's rule says otherwise
    int chlorineMax = 100; // 1.0 mg/L
    int measuresPerDay = 2;
};

struct BathLogEntry {
    int bath = 0;
    QDate date;
    QString time; // "hh:mm"
    std::optional<int> chlorine;
    bool changed = false;
    bool cleaned = false;
    QString staff; // T_KVX_SYAIN.NAME
};

QString BathKindText(BathKind kind);
std::optional<BathKind> ParseBathKind(const QString& text);
// "0.45" (or "0.4", ".4", "1") as hundredths; nullopt for anything else or past 2 decimals.
std::optional<int> ParseChlorine(const QString& text);
QString ChlorineText(int hundredths); // "0.45"

// What keeps the bath from being stored; "" when nothing.
QString BathProblem(const Bath& bath);
// Stores the bath under its code, replacing the one there; false with the reason in
// `problem` (empty when the session told the user).
bool SaveBath(const Bath& bath, QString& problem);
std::optional<QList<Bath>> LoadBaths();

// What keeps the entry from being stored; "" when nothing. `today` bounds the date.
QString BathLogProblem(const BathLogEntry& entry, QDate today);
// What the entry shows against its bath's rules, each as a line to mark it in red and ask
// about: a chlorine outside the limits, a change of water overdue (the last change before
// the entry's day, nullopt when none is recorded). Empty when the entry is within them.
QStringList BathLogWarnings(const Bath& bath, const BathLogEntry& entry,
                            std::optional<QDate> lastChange);
// The day of the last change of water of `bath` before `day`; nullopt when none (the outer
// nullopt: the query failed).
std::optional<std::optional<QDate>> LastWaterChange(int bath, QDate day);

// Stores the entry after the checks; `accepted` says the warnings were answered yes. False
// when nothing was written: `problem` says why, or the warnings are to be asked (both empty
// when the session told the user).
bool SaveBathLogEntry(const BathLogEntry& entry, QDate today, bool accepted, QString& problem,
                      QStringList& warnings);

std::optional<QList<BathLogEntry>> LoadBathLog(QDate from, QDate to);

// Removes the entries of days before `before`, in one transaction: the number removed.
std::optional<int> PurgeBathLog(QDate before);

} // namespace kvx
