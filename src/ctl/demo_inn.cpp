#include "ctl/demo_inn.h"

#include "data/adodb001.h"
#include "data/master_seed.h"
#include "data/password_hash.h"
#include "masters/national_holidays.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace kvx::ctl {

namespace {

struct Name {
    const char16_t* kanji;
    const char16_t* kana;
};

const Name kSurnames[] = {
    {u"佐藤", u"サトウ"},   {u"鈴木", u"スズキ"},   {u"高橋", u"タカハシ"}, {u"田中", u"タナカ"},
    {u"伊藤", u"イトウ"},   {u"渡辺", u"ワタナベ"}, {u"山本", u"ヤマモト"}, {u"中村", u"ナカムラ"},
    {u"小林", u"コバヤシ"}, {u"加藤", u"カトウ"},   {u"吉田", u"ヨシダ"},   {u"山田", u"ヤマダ"},
    {u"佐々木", u"ササキ"}, {u"山口", u"ヤマグチ"}, {u"松本", u"マツモト"}, {u"井上", u"イノウエ"},
    {u"木村", u"キムラ"},   {u"林", u"ハヤシ"},     {u"斎藤", u"サイトウ"}, {u"清水", u"シミズ"},
    {u"山崎", u"ヤマザキ"}, {u"森", u"モリ"},       {u"池田", u"イケダ"},   {u"橋本", u"ハシモト"},
    {u"阿部", u"アベ"},     {u"石川", u"イシカワ"}, {u"前田", u"マエダ"},   {u"藤田", u"フジタ"},
    {u"小川", u"オガワ"},   {u"岡田", u"オカダ"},
};

const Name kGivenNames[] = {
    {u"太郎", u"タロウ"},   {u"一郎", u"イチロウ"}, {u"健太", u"ケンタ"}, {u"大輔", u"ダイスケ"},
    {u"翔太", u"ショウタ"}, {u"誠", u"マコト"},     {u"浩二", u"コウジ"}, {u"隆", u"タカシ"},
    {u"直樹", u"ナオキ"},   {u"拓也", u"タクヤ"},   {u"花子", u"ハナコ"}, {u"陽子", u"ヨウコ"},
    {u"恵子", u"ケイコ"},   {u"美咲", u"ミサキ"},   {u"由美", u"ユミ"},   {u"真由美", u"マユミ"},
    {u"優子", u"ユウコ"},   {u"愛", u"アイ"},       {u"智子", u"トモコ"}, {u"久美子", u"クミコ"},
};

constexpr int kNamedRooms = 15;
const char16_t* const kRooms[kNamedRooms] = {u"松の間", u"竹の間", u"梅の間", u"桜の間", u"楓の間",
                                             u"菊の間", u"萩の間", u"藤の間", u"椿の間", u"桐の間",
                                             u"葵の間", u"蘭の間", u"柏の間", u"杉の間", u"檜の間"};

struct Address {
    QString postNo, adrs1, adrs2, adrs3;
};

// What a guest's register lines copy: the family shares the surname, address and telephone.
struct DemoGuest {
    Name surname;
    QString given, givenKana;
    Address address;
    QString tel, mail;
};

// Binds texts and numbers to one prepared statement and runs it.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db) {
        m_ok = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
    }
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert& text(int i, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(m_statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& number(int i, qint64 value) {
        sqlite3_bind_int64(m_statement, i, value);
        return *this;
    }
    Insert& null(int i) {
        sqlite3_bind_null(m_statement, i);
        return *this;
    }
    bool run(QString& error) {
        const bool ok = m_ok && sqlite3_step(m_statement) == SQLITE_DONE;
        if (!ok)
            error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return ok;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

constexpr qint64 kSweetsPrice = 1080;

QString id6(int n) {
    return QString::number(n).rightJustified(6, u'0');
}

QString dateText(QDate d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

std::vector<Address> sampleAddresses(sqlite3* db, int count) {
    std::vector<Address> result;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT POSTNO, ADRS1, ADRS2, ADRS3 FROM T_POSTDIC WHERE ADRS3 <> '' "
                           "AND ADRS3 NOT GLOB '*[０-９]*' "
                           "ORDER BY random() LIMIT " +
                           QByteArray::number(count);
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Address a;
            QString* fields[] = {&a.postNo, &a.adrs1, &a.adrs2, &a.adrs3};
            for (int i = 0; i < 4; ++i)
                *fields[i] =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            result.push_back(a);
        }
    }
    sqlite3_finalize(st);
    if (result.empty())
        result.push_back({QStringLiteral("2500311"), QStringLiteral("神奈川県"),
                          QStringLiteral("足柄下郡箱根町"), QStringLiteral("湯本")});
    return result;
}

class DemoFiller {
public:
    DemoFiller(sqlite3* db, const DemoShape& shape)
        : m_db(db), m_shape(shape), m_random(20261212), m_registerRandom(20231213) {}

    bool fill(QString& error) {
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        return fillProfile(now, error) && fillInvoice(now, error) && fillItemMeals(now, error) &&
               fillHolidays(now, error) && fillGuests(now, error) && fillStays(now, error) &&
               fillExtraRooms(now, error) && fillRoomStatuses(now, error);
    }

private:
    int pick(int n) { return int(m_random.bounded(n)); }

    bool fillProfile(const QString& now, QString& error) {
        Insert hotel(m_db, "INSERT INTO T_KVX_HOTEL VALUES (?,?,?,?,?,?,?,?,?,?)");
        hotel.text(1, QStringLiteral("湯元 花月旅館"))
            .text(2, QStringLiteral("250-0311"))
            .text(3, QStringLiteral("神奈川県足柄下郡箱根町湯本"))
            .text(4, QStringLiteral("６８８番地"))
            .text(5, QStringLiteral("0460-85-0000"))
            .text(6, QStringLiteral("0460-85-0001"))
            .text(7, QStringLiteral("info@kagetsu.example.jp"))
            .text(8, QStringLiteral("https://kagetsu.example.jp/"))
            .text(9, now)
            .text(10, now);
        if (!hotel.run(error))
            return false;
        // The accounts log in with the initial password of a new account, stored as its hash.
        Insert staff(m_db, "INSERT INTO T_KVX_SYAIN VALUES (?,?,?,?,?,'',?,?)");
        const struct {
            const char16_t* id;
            const char16_t* name;
            int authority;
        } people[] = {{u"okami", u"女将 花月", 1},
                      {u"yamada", u"山田 花子", 0},
                      {u"suzuki", u"鈴木 一郎", 0}};
        for (const auto& p : people) {
            const QString password = HashPassword(QStringLiteral("sffjjbor"));
            if (password.isEmpty()) {
                error = QStringLiteral("パスワードを保存できませんでした。");
                return false;
            }
            staff.text(1, QString::fromUtf16(p.id))
                .text(2, QString::fromUtf16(p.name))
                .number(3, p.authority)
                .text(4, password)
                .text(5, QString::fromUtf16(p.id) + QStringLiteral("@kagetsu.example.jp"))
                .text(6, now)
                .text(7, now);
            if (!staff.run(error))
                return false;
            m_staff << QString::fromUtf16(p.id);
        }
        Insert room(m_db, "INSERT INTO T_KVX_ROOM VALUES (?,?,?,?,?,?,?)");
        const char16_t* sizes[] = {u"10畳", u"8畳", u"12畳", u"10畳+6畳"};
        for (int i = 0; i < kNamedRooms; ++i) {
            room.text(1, id6(i + 1))
                .text(2, QString::fromUtf16(kRooms[i]))
                .text(3, QString::fromUtf16(sizes[i % 4]))
                .number(4, 2 + i % 4 * 1)
                .text(5, i < 3 ? QStringLiteral("露天風呂付") : QString())
                .text(6, now)
                .text(7, now);
            if (!room.run(error))
                return false;
        }
        return true;
    }

    // A registered inn (a made-up number whose check digit is right, as a real one's is) with
    // sweets from its shop taken home, charged at the reduced rate in every usage class and
    // month, as the next item of the food and drink class.
    bool fillInvoice(const QString& now, QString& error) {
        Insert invoice(m_db, "INSERT INTO T_KVX_INVOICE (TOROKUNO, KEIGEN, CREDATE, UPDDATE) "
                             "VALUES (?,?,?,?)");
        invoice.text(1, QStringLiteral("T4500100012345")).number(2, 8).text(3, now).text(4, now);
        if (!invoice.run(error))
            return false;
        int last = 0;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT MAX(CAST(ID AS INTEGER)) FROM T_KVX_KOMOKU WHERE KBN = '2'",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            last = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        m_sweetsItem = last + 1;
        const QString id = id6(m_sweetsItem);
        const QString name = QStringLiteral("お土産菓子（持ち帰り）");
        Insert item(m_db, "INSERT INTO T_KVX_KOMOKU VALUES "
                          "(?,'2',?,?,?,0,'*',1,1,1,1,1,1,1,1,1,1,1,1,?,?,?,0)");
        item.text(1, id)
            .text(2, name)
            .text(3, name)
            .number(4, kSweetsPrice)
            .number(5, m_sweetsItem)
            .text(6, now)
            .text(7, now);
        if (!item.run(error))
            return false;
        Insert reduced(m_db, "INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN, CREDATE, UPDDATE) "
                             "VALUES (?,'2',1,?,?)");
        reduced.text(1, id).text(2, now).text(3, now);
        return reduced.run(error);
    }

    // The meals of the lodging plans: 1泊2食 brings a dinner and the next breakfast, 1泊朝食 the
    // breakfast alone, 素泊まり none; so the kitchen's sheet of any day has its counts.
    bool fillItemMeals(const QString& now, QString& error) {
        Insert meals(m_db, "INSERT INTO T_KVX_KOMOKUSYOKU (ID, KBN, YUSYOKU, CHOSYOKU, CHUSYOKU, "
                           "CREDATE, UPDDATE) VALUES (?,'1',?,?,0,?,?)");
        const struct {
            int item;
            int dinners;
            int breakfasts;
        } plans[] = {{1, 1, 1}, {2, 1, 1}, {3, 0, 1}};
        for (const auto& plan : plans) {
            meals.text(1, id6(plan.item))
                .number(2, plan.dinners)
                .number(3, plan.breakfasts)
                .text(4, now)
                .text(5, now);
            if (!meals.run(error))
                return false;
        }
        return true;
    }

    // The national holidays of the fiscal years the stays lie in, as the holiday window's
    // automatic setting writes them, so that the calendar shows them.
    bool fillHolidays(const QString& now, QString& error) {
        Insert holiday(m_db, "INSERT INTO T_KVX_HOLIDAY VALUES (?,?,?,?,?)");
        const int thisYear =
            m_shape.today.month() >= 4 ? m_shape.today.year() : m_shape.today.year() - 1;
        for (int year = thisYear - 1; year <= thisYear + 1; ++year) {
            for (const NationalHoliday& day :
                 NationalHolidaysOfFiscalYear(year).value_or(QList<NationalHoliday>())) {
                holiday.number(1, year)
                    .text(2, dateText(day.date))
                    .text(3, day.name)
                    .text(4, now)
                    .text(5, now);
                if (!holiday.run(error))
                    return false;
            }
        }
        return true;
    }

    bool fillGuests(const QString& now, QString& error) {
        const std::vector<Address> addresses =
            sampleAddresses(m_db, std::min(m_shape.guests, 5000));
        Insert guest(m_db, "INSERT INTO T_KVX_USER VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= m_shape.guests; ++i) {
            const Name& surname = kSurnames[pick(std::size(kSurnames))];
            const Name& given = kGivenNames[pick(std::size(kGivenNames))];
            const Address& a = addresses[size_t(pick(int(addresses.size())))];
            const QString tel = QStringLiteral("0%1-%2-%3")
                                    .arg(pick(90) + 10)
                                    .arg(pick(9000) + 1000)
                                    .arg(pick(9000) + 1000);
            DemoGuest demo{surname,
                           QString::fromUtf16(given.kanji),
                           QString::fromUtf16(given.kana),
                           {a.postNo.left(3) + u'-' + a.postNo.mid(3), a.adrs1, a.adrs2,
                            a.adrs3 + QStringLiteral("%1-%2").arg(pick(20) + 1).arg(pick(30) + 1)},
                           tel,
                           i % 3 == 0 ? QStringLiteral("guest%1@example.jp").arg(i) : QString()};
            guest.text(1, id6(i))
                .text(2, QString::fromUtf16(surname.kanji))
                .text(3, demo.given)
                .text(4, QString::fromUtf16(surname.kana) + u' ' + demo.givenKana)
                .text(5, demo.address.postNo)
                .text(6, demo.address.adrs1)
                .text(7, demo.address.adrs2)
                .text(8, demo.address.adrs3)
                .text(9, tel)
                .text(10, QString())
                .text(11, QStringLiteral("090-%1-%2").arg(pick(9000) + 1000).arg(pick(9000) + 1000))
                .text(12, demo.mail)
                .text(13, QString())
                .number(14, i % 4 == 0 ? 0 : 1)
                .text(15, now)
                .text(16, now);
            if (!guest.run(error))
                return false;
            m_guests.push_back(demo);
        }
        return true;
    }

    // The register as the desk keeps it: a booking has line 1, written by its save; most
    // parties that came are written in full, but now and then the companions were never
    // written, or no line at all (a stay from before the register was kept), so the
    // register's gaps show. Drawn apart from the stays, whose draws stay as they were.
    bool fillRegister(Insert& meibo, int guestNo, QDate in, QDate out, int persons,
                      const QString& roomName, const QString& now, QString& error) {
        const DemoGuest& guest = m_guests[size_t(guestNo - 1)];
        const int draw = int(m_registerRandom.bounded(20));
        const bool arrived = in <= m_shape.today;
        const int written = !arrived ? 1 : draw == 0 ? 0 : draw <= 2 ? 1 : persons;
        for (int l = 1; l <= written; ++l) {
            const Name& given = kGivenNames[m_registerRandom.bounded(int(std::size(kGivenNames)))];
            const QString name2 = l == 1 ? guest.given : QString::fromUtf16(given.kanji);
            const QString kana2 = l == 1 ? guest.givenKana : QString::fromUtf16(given.kana);
            meibo.text(1, id6(guestNo))
                .text(2, dateText(in))
                .text(3, dateText(out))
                .number(4, l)
                .text(5, QString::fromUtf16(guest.surname.kanji))
                .text(6, name2)
                .text(7, QString::fromUtf16(guest.surname.kana) + u' ' + kana2)
                .text(8, guest.address.postNo)
                .text(9, guest.address.adrs1)
                .text(10, guest.address.adrs2)
                .text(11, guest.address.adrs3)
                .text(12, guest.tel)
                .text(13, l == 1 ? guest.mail : QString())
                .text(14, roomName)
                .text(15, now)
                .text(16, now);
            if (!meibo.run(error))
                return false;
        }
        return true;
    }

    // The first room from `wanted` on (round the named rooms, then the added ones) that is
    // free on every night; a new room when none is. The nights are then taken.
    int freeRoom(int wanted, int firstDay, int nights) {
        const auto isFree = [&](int room) {
            const std::vector<bool>& taken = m_taken[size_t(room)];
            for (int d = firstDay; d < firstDay + nights; ++d) {
                if (taken[size_t(d)])
                    return false;
            }
            return true;
        };
        int room = -1;
        for (int i = 0; i < int(m_taken.size()) && room < 0; ++i) {
            const int candidate = i < kNamedRooms ? (wanted + i) % kNamedRooms : i;
            if (isFree(candidate))
                room = candidate;
        }
        if (room < 0) {
            room = int(m_taken.size());
            m_taken.emplace_back(m_taken.front().size(), false);
        }
        for (int d = firstDay; d < firstDay + nights; ++d)
            m_taken[size_t(room)][size_t(d)] = true;
        return room;
    }

    // Rooms beyond the named ones, numbered from 101, when the stays needed them.
    static QString roomName(int index) {
        return index < kNamedRooms ? QString::fromUtf16(kRooms[index])
                                   : QStringLiteral("%1号室").arg(101 + index - kNamedRooms);
    }

    bool fillExtraRooms(const QString& now, QString& error) {
        Insert room(m_db, "INSERT INTO T_KVX_ROOM VALUES (?,?,'8畳',4,'',?,?)");
        for (int i = kNamedRooms; i < int(m_taken.size()); ++i) {
            room.text(1, id6(i + 1)).text(2, roomName(i)).text(3, now).text(4, now);
            if (!room.run(error))
                return false;
        }
        return true;
    }

    // Housekeeping cleaned every room yesterday, so today's departures are what is to do.
    bool fillRoomStatuses(const QString& now, QString& error) {
        Insert status(m_db, "INSERT INTO T_KVX_HEYAJOTAI (ROOM, JOTAI, SETDATE, UPDDATE) "
                            "VALUES (?,0,?,?)");
        const QString yesterday = m_shape.today.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        for (int i = 0; i < int(m_taken.size()); ++i) {
            status.text(1, id6(i + 1)).text(2, yesterday).text(3, now);
            if (!status.run(error))
                return false;
        }
        return true;
    }

    bool fillStays(const QString& now, QString& error) {
        Insert stay(
            m_db,
            "INSERT INTO T_KVX_RIYOU VALUES (?,?,?,?,?,'',?,?,?,?,?,?,?,?,0,?,'','','','',?,?)");
        Insert line(m_db, "INSERT INTO T_KVX_MEISAI VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // A guest is in one stay at a time: stays of one guest never share a date.
        QHash<int, QList<QPair<QDate, QDate>>> staysOfGuest;
        QSet<QString> seenGuests;
        int retries = 0;
        // Most stays lie in the past year, some are bookings for the coming months.
        const int spanPast = 300;
        const int spanAhead = 65;
        // Every stay gets a room free on all its nights (a night per day of the span, the
        // longest stay included).
        const QDate firstDay = m_shape.today.addDays(-spanPast);
        m_taken.assign(kNamedRooms, std::vector<bool>(size_t(spanPast + spanAhead + 3), false));
        Insert night(m_db, "INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM, "
                           "UPDDATE) VALUES (?,?,?,?,?,?)");
        Insert meibo(m_db,
                     "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2, "
                     "KANA, POSTNO, ADRS1, ADRS2, ADRS3, TELNO, MAILADR, GAIKOKU, "
                     "ROOMNAME, CREDATE, UPDDATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?)");
        for (int s = 0; s < m_shape.stays; ++s) {
            const int guestNo = s < m_shape.guests ? s + 1 : pick(m_shape.guests) + 1;
            const QDate in = m_shape.today.addDays(pick(spanPast + spanAhead) - spanPast);
            const int nights = 1 + (pick(10) < 7 ? 0 : pick(3));
            const QDate out = in.addDays(nights);
            QList<QPair<QDate, QDate>>& taken = staysOfGuest[guestNo];
            const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& other) {
                return other.first <= out && other.second >= in;
            });
            if (overlaps && ++retries < 1000) {
                --s;
                continue;
            }
            retries = 0;
            if (overlaps)
                continue;
            taken.append({in, out});
            const int adults = 1 + pick(4);
            const int children = pick(10) < 8 ? 0 : 1 + pick(2);
            const bool settled = out < m_shape.today;
            const int lines = m_shape.linesPerStay > 0 ? m_shape.linesPerStay : 2 + pick(5);
            qint64 receipted = 0;
            for (int l = 0; l < lines; ++l) {
                // The first line is the lodging; then food and drink, now and then an advance.
                const QString kbn =
                    l == 0 ? QStringLiteral("1")
                           : (pick(10) < 9 ? QStringLiteral("2") : QStringLiteral("3"));
                const int item = l == 0 ? 1 : 1 + pick(kbn == u"2" ? 4 : 2);
                // Now and then the last food and drink line is the shop's sweets.
                const bool sweets = kbn == u"2" && l == lines - 1 && pick(4) == 0;
                // The master's price; an advance is whatever was paid out.
                const qint64 price = sweets        ? kSweetsPrice
                                     : kbn == u"3" ? 1000 + 500 * pick(6)
                                                   : StartingItemPrice(kbn.at(0).toLatin1(), item);
                const qint64 quantity = l == 0 ? adults * nights : 1 + pick(3);
                receipted += price * quantity;
                line.text(1, id6(guestNo))
                    .text(2, dateText(in))
                    .text(3, dateText(out))
                    .text(4, kbn)
                    .number(5, l + 1)
                    .text(6, id6(sweets ? m_sweetsItem : item))
                    .number(7, price)
                    .number(8, quantity)
                    .number(9, 1);
                if (settled)
                    line.text(10, dateText(out));
                else
                    line.null(10);
                line.text(11, dateText(in)).text(12, dateText(in));
                if (!line.run(error))
                    return false;
            }
            int roomIndex = 0;
            const bool repeat = seenGuests.contains(id6(guestNo));
            seenGuests.insert(id6(guestNo));
            stay.text(1, id6(guestNo))
                .text(2, repeat ? QStringLiteral("1") : QStringLiteral("0"))
                .text(3, dateText(in))
                .number(4, nights)
                .text(5, dateText(out))
                .number(6, adults)
                .number(7, children)
                .number(8, pick(10) < 8 ? 0 : 1 + pick(4))
                // Drawn where the room always was, so the draws after it stay as they were.
                .text(9, id6(1 + (roomIndex = freeRoom(pick(kNamedRooms), int(firstDay.daysTo(in)),
                                                       nights))))
                .number(10, pick(4))
                .number(11, pick(2))
                .text(12, m_staff[pick(int(m_staff.size()))])
                .number(13, settled ? receipted : 0)
                .text(14, QString())
                .text(15, dateText(in))
                .text(16, now.left(10));
            if (!stay.run(error) || !fillRegister(meibo, guestNo, in, out, adults + children,
                                                  roomName(roomIndex), now, error))
                return false;
            const QString room = id6(1 + roomIndex);
            for (int n = 0; n < nights; ++n) {
                night.text(1, id6(guestNo))
                    .text(2, dateText(in))
                    .text(3, dateText(out))
                    .text(4, dateText(in.addDays(n)))
                    .text(5, room)
                    .text(6, now);
                if (!night.run(error))
                    return false;
            }
        }
        return true;
    }

    sqlite3* m_db;
    DemoShape m_shape;
    QRandomGenerator m_random;
    QRandomGenerator m_registerRandom;
    QStringList m_staff;
    std::vector<DemoGuest> m_guests; // by guest number from 1
    int m_sweetsItem = 0;
    std::vector<std::vector<bool>> m_taken; // per room, per day of the stays' span
};

} // namespace

bool FillDemoInn(ADODB001& db, const DemoShape& shape, QString& error) {
    jetdb::Connection* connection = db.connection();
    // Generated rows are written straight into a file; a server gets them by migration.
    if (!connection || !connection->handle() || shape.guests < 1 || shape.stays < 0) {
        error = QStringLiteral("デモデータを作成できません。");
        return false;
    }
    if (!db.GF_ADOTRANS())
        return false;
    DemoFiller filler(connection->handle(), shape);
    if (!filler.fill(error)) {
        db.GF_ADOROLBK();
        return false;
    }
    return db.GF_ADOCOMIT();
}

} // namespace kvx::ctl
