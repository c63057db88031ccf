// The record of refused guests (宿泊拒否の記録) in T_KVX_KYOHI: one record per refusal, kept
// three years from its day like the register, corrected but never deleted by hand.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct Refusal {
    int no = 0; // 0 for a record not yet stored
    QDate date;
    QString time; // "hh:mm"
    QString name;
    QString contact;
    QString description; // who it was, when the name is not known
    QString staff;       // the staff member's login ID (T_KVX_SYAIN.NAME)
    int ground = 0;      // RefusalGrounds' code
    QString reason;      // the circumstances
    QString action;      // what was done

    bool operator==(const Refusal&) const = default;
};

enum class RefusalField { Date, Time, Name, Contact, Description, Staff, Ground, Reason, Action };

struct RefusalCheck {
    QString message;
    RefusalField field; // where the window puts the cursor
};
// What keeps the record from being stored, in the words the desk is told, with its field;
// nullopt when nothing. `today` bounds the date: a refusal is recorded after it happened.
std::optional<RefusalCheck> CheckRefusal(const Refusal& refusal, QDate today);

struct StaffMember {
    QString id;
    QString name;
};
// The staff accounts by login ID; nullopt when the query failed (the session told why).
std::optional<QList<StaffMember>> ReadStaffMembers();

// Stores a new record (numbered after the last) or replaces record `no`, after checking it
// (CheckRefusal and a staff member that exists). The number stored; nullopt when nothing
// was written, with the reason in `problem` (empty when the session told the user).
std::optional<int> SaveRefusal(const Refusal& refusal, QDate today, QString& problem);

// The records of `from` to `to`, both included, by day, time and number; nullopt when the
// query failed.
std::optional<QList<Refusal>> LoadRefusals(QDate from, QDate to);

// Removes the records of days before `before`, in one transaction: the number removed, or
// nullopt when it failed. The caller keeps `before` within the register's LatestPurgeDate.
std::optional<int> PurgeRefusals(QDate before);

} // namespace kvx
