#include "stats/year_figures.h"

#include "billing/bill_masters.h"
#include "billing/night_shares.h"
#include "keys/stay_key.h"
#include "rooms/room_days.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <array>

namespace kvx {

namespace {

std::optional<double> ratio(double part, double whole) {
    if (whole == 0)
        return std::nullopt;
    return part / whole;
}

MonthFigures monthFrom(QDate first) {
    MonthFigures month;
    month.month = first;
    return month;
}

// The months read, and where a night or a day falls among them.
class MonthTable {
public:
    MonthTable(QDate first, int count) : m_first(first), m_end(first.addMonths(count)) {
        for (int i = 0; i < count; ++i)
            m_months.append(monthFrom(first.addMonths(i)));
    }
    QDate first() const { return m_first; }
    QDate end() const { return m_end; }
    // The month holding `day`; null outside the range.
    MonthFigures* of(QDate day) {
        if (day < m_first || day >= m_end)
            return nullptr;
        return &m_months[(day.year() - m_first.year()) * 12 + day.month() - m_first.month()];
    }
    QList<MonthFigures>& months() { return m_months; }

private:
    QDate m_first;
    QDate m_end;
    QList<MonthFigures> m_months;
};

// The rooms of the master each night, less those stopped that night.
bool addRooms(MonthTable& table) {
    const std::optional<QList<MasterRoom>> rooms = masterRooms();
    const auto statuses = rooms ? storedRoomStatuses() : std::nullopt;
    if (!statuses)
        return false;
    qint64 capacity = 0;
    QList<std::pair<const StoredRoomStatus*, qint64>> stops; // with the room's capacity
    for (const MasterRoom& room : *rooms) {
        capacity += room.capacity.value_or(0);
        const auto stored = statuses->constFind(room.id);
        if (stored != statuses->cend() && stored->stopFrom.isValid())
            stops.append({&*stored, room.capacity.value_or(0)});
    }
    for (QDate night = table.first(); night < table.end(); night = night.addDays(1)) {
        MonthFigures* month = table.of(night);
        month->roomsAvailable += rooms->size();
        month->capacityNights += capacity;
        for (const auto& [stop, roomCapacity] : stops) {
            if (stop->stopFrom <= night && (!stop->stopTo.isValid() || night <= stop->stopTo)) {
                --month->roomsAvailable;
                month->capacityNights -= roomCapacity;
            }
        }
    }
    return true;
}

qint64 count(const RecordSet& records, int column) {
    return NullToDefault(records.value(column)).toInt64();
}

// The stays by their dates: a stay is one room each of its nights, wherever the rack put it.
bool addStays(MonthTable& table) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT CKIDATE, CKODATE, COUNT(*) AS STAYS, SUM(NINZU1) AS ADULTS, "
                       "SUM(NINZU2) AS CHILDREN FROM T_KVX_RIYOU WHERE CKIDATE < ") +
        JetDateLiteral(table.end()) + QStringLiteral(" AND CKODATE >= ") +
        JetDateLiteral(table.first()) + QStringLiteral(" GROUP BY CKIDATE, CKODATE"));
    if (!r)
        return false;
    const int checkInColumn = r->fieldIndex(u"CKIDATE");
    const int checkOutColumn = r->fieldIndex(u"CKODATE");
    const int staysColumn = r->fieldIndex(u"STAYS");
    const int adultsColumn = r->fieldIndex(u"ADULTS");
    const int childrenColumn = r->fieldIndex(u"CHILDREN");
    for (; !r->eof(); r->moveNext()) {
        const QDate checkIn = r->value(checkInColumn).toDate().date();
        const QDate checkOut = r->value(checkOutColumn).toDate().date();
        const qint64 stays = count(*r, staysColumn);
        const qint64 persons = count(*r, adultsColumn) + count(*r, childrenColumn);
        if (checkIn == checkOut) {
            if (MonthFigures* month = table.of(checkIn)) {
                month->dayUseStays += stays;
                month->dayUseGuests += persons;
            }
            continue;
        }
        if (MonthFigures* month = table.of(checkIn)) {
            month->stays += stays;
            month->guests += persons;
        }
        for (QDate night = std::max(checkIn, table.first()); night < checkOut;
             night = night.addDays(1)) {
            MonthFigures* month = table.of(night);
            if (!month)
                break;
            month->roomsSold += stays;
            month->guestNights += persons;
        }
    }
    closeRecords(r);
    return true;
}

// The sums of the lines by class, and of a day use's lines, as the revenue queries name them.
QString classSums() {
    const auto overnight = [](char16_t kbn, const char* name) {
        return QStringLiteral("SUM(CASE WHEN CKIDATE = CKODATE THEN 0 WHEN KBN = '%1' THEN "
                              "TANKA * SURYO ELSE 0 END) AS %2")
            .arg(QChar(kbn), QLatin1String(name));
    };
    return overnight(u'1', "ROOM") + QStringLiteral(", ") + overnight(u'2', "FOOD") +
           QStringLiteral(", ") + overnight(u'3', "ADVANCE") +
           QStringLiteral(", SUM(CASE WHEN CKIDATE = CKODATE AND KBN IN ('1', '2', '3') THEN "
                          "TANKA * SURYO ELSE 0 END) AS DAYUSE");
}

struct ClassSums {
    std::array<Currency, 3> overnight; // room, food, advance
    Currency dayUse;
};

// Nullopt when a sum is beyond money (told).
std::optional<ClassSums> readSums(const RecordSet& records) {
    ClassSums sums;
    const char16_t* const names[] = {u"ROOM", u"FOOD", u"ADVANCE", u"DAYUSE"};
    for (int i = 0; i < 4; ++i) {
        const std::optional<Currency> sum =
            NullToDefault(records.field(names[i])).checkedCurrency();
        if (!sum)
            return TellAmountTooLarge();
        (i < 3 ? sums.overnight[i] : sums.dayUse) = *sum;
    }
    return sums;
}

Currency& classRevenue(MonthFigures& month, int index) {
    Currency* const revenue[] = {&month.roomRevenue, &month.foodRevenue, &month.advanceRevenue};
    return *revenue[index];
}

// The lines of the stays lying wholly within the month (day use among them) go to it whole:
// one sum per class over the index of check-out dates, with no stay read on its own.
bool addStaysWithinMonth(MonthFigures& month) {
    const QDate next = month.month.addMonths(1);
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ") + classSums() +
                    QStringLiteral(" FROM T_KVX_MEISAI WHERE CKODATE >= ") +
                    JetDateLiteral(month.month) + QStringLiteral(" AND CKODATE <= ") +
                    JetDateLiteral(next) + QStringLiteral(" AND CKIDATE >= ") +
                    JetDateLiteral(month.month) + QStringLiteral(" AND CKIDATE < ") +
                    JetDateLiteral(next) + QStringLiteral(" AND CKIDATE <= CKODATE"));
    if (!r)
        return false;
    const std::optional<ClassSums> sums = r->eof() ? ClassSums{} : readSums(*r);
    closeRecords(r);
    if (!sums)
        return false;
    for (int c = 0; c < 3; ++c)
        classRevenue(month, c) += sums->overnight[c];
    month.dayUseRevenue += sums->dayUse;
    return true;
}

// The lines of the stays crossing `crossing` (in before it, out after it) and checking out on
// or before `checkOutTo` (invalid: any day), stay by stay, spread over their nights as the
// bill spreads them. Each such stay is read once: at the month start before its check-out.
bool addStaysAcrossMonths(MonthTable& table, QDate crossing, QDate checkOutTo) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, ") + classSums() +
        QStringLiteral(" FROM T_KVX_MEISAI WHERE CKODATE > ") + JetDateLiteral(crossing) +
        (checkOutTo.isValid() ? QStringLiteral(" AND CKODATE <= ") + JetDateLiteral(checkOutTo)
                              : QString()) +
        QStringLiteral(" AND CKIDATE < ") + JetDateLiteral(crossing) +
        QStringLiteral(" GROUP BY ID, CKIDATE, CKODATE"));
    if (!r)
        return false;
    const int checkInColumn = r->fieldIndex(u"CKIDATE");
    const int checkOutColumn = r->fieldIndex(u"CKODATE");
    bool money = true;
    for (; !r->eof(); r->moveNext()) {
        const QDate checkIn = r->value(checkInColumn).toDate().date();
        const qint64 nights = checkIn.daysTo(r->value(checkOutColumn).toDate().date());
        const std::optional<ClassSums> sums = readSums(*r);
        money = sums.has_value();
        if (!money)
            break;
        for (int c = 0; c < 3; ++c) {
            const QList<qint64> shares = SpreadOverNights(sums->overnight[c].units(), nights);
            for (qint64 i = 0; i < nights; ++i) {
                if (MonthFigures* month = table.of(checkIn.addDays(i)))
                    classRevenue(*month, c) += Currency::fromUnits(shares[i]);
            }
        }
    }
    closeRecords(r);
    return money;
}

bool addRevenue(MonthTable& table) {
    for (MonthFigures& month : table.months()) {
        const QDate next = month.month.addMonths(1);
        if (!addStaysWithinMonth(month) || !addStaysAcrossMonths(table, month.month, next))
            return false;
    }
    // Stays running on past the last month, their check-out however far.
    return addStaysAcrossMonths(table, table.end(), {});
}

} // namespace

std::optional<double> MonthFigures::occupancy() const {
    return ratio(double(roomsSold), double(roomsAvailable));
}

std::optional<double> MonthFigures::capacityOccupancy() const {
    return ratio(double(guestNights), double(capacityNights));
}

std::optional<double> MonthFigures::adr() const {
    return ratio(roomRevenue.toDouble(), double(roomsSold));
}

std::optional<double> MonthFigures::revPar() const {
    return ratio(roomRevenue.toDouble(), double(roomsAvailable));
}

std::optional<double> MonthFigures::spendPerGuest() const {
    return ratio(revenue().toDouble(), double(guests));
}

MonthFigures& MonthFigures::operator+=(const MonthFigures& other) {
    roomsAvailable += other.roomsAvailable;
    roomsSold += other.roomsSold;
    guestNights += other.guestNights;
    capacityNights += other.capacityNights;
    stays += other.stays;
    guests += other.guests;
    roomRevenue += other.roomRevenue;
    foodRevenue += other.foodRevenue;
    advanceRevenue += other.advanceRevenue;
    dayUseStays += other.dayUseStays;
    dayUseGuests += other.dayUseGuests;
    dayUseRevenue += other.dayUseRevenue;
    return *this;
}

namespace {

MonthFigures sumOf(const QList<MonthFigures>& months, int year) {
    MonthFigures total = monthFrom(QDate(year, 1, 1));
    for (const MonthFigures& month : months)
        total += month;
    return total;
}

} // namespace

MonthFigures YearFigures::total() const {
    return sumOf(months, year);
}

MonthFigures YearFigures::lastTotal() const {
    return sumOf(lastYear, year - 1);
}

std::optional<QList<MonthFigures>> ReadMonthFigures(QDate first, int count) {
    MonthTable table(first, count);
    if (!addRooms(table) || !addStays(table) || !addRevenue(table))
        return std::nullopt;
    return table.months();
}

std::optional<YearFigures> ReadYearFigures(int year) {
    const std::optional<QList<MonthFigures>> months = ReadMonthFigures(QDate(year - 1, 1, 1), 24);
    if (!months)
        return std::nullopt;
    return YearFigures{year, months->mid(12), months->mid(0, 12)};
}

} // namespace kvx
