// A small inn over two years, worked out by hand: three rooms (松 2 persons, 竹 4, 梅 2, 梅
// stopped 10 to 19 January 2026) and these stays:
//   A 2025/12/30–2026/01/02  2 adults in 松: across the month and year end; its food line of
//     3,001 yen falls 1,000.3334 / 1,000.3333 / 1,000.3333 on its three nights
//   B 2026/01/05–01/08       1 adult 1 child, 松 the first night then 竹: a split stay
//   C 2026/01/20–01/21       3 adults without a room; register: an American and a Korean
//     living abroad, the third person missing
//   D 2026/01/15 day use     2 adults
//   E 2026/01/25–01/27       2 adults in 竹; register: one from 神奈川県 (the inn's), one
//     from 東京都 without a contact; a coupon of -5,000
//   F 2025/01/10–01/12       2 adults in 松
// The inn lies in 神奈川県.
#pragma once

#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx::test {

inline void WriteSmallInn(TestDatabase& db) {
    const char16_t* const statements[] = {
        u"INSERT INTO T_KVX_HOTEL (NAME, ADRS1) VALUES ('湯元旅館', '神奈川県足柄下郡箱根町')",
        u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000001', '松', 2)",
        u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000002', '竹', 4)",
        u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000003', '梅', 2)",
        u"INSERT INTO T_KVX_HEYAJOTAI (ROOM, JOTAI, SETDATE, STOPFROM, STOPTO, RIYU) VALUES "
        u"('000003', 3, #2026/01/10#, #2026/01/10#, #2026/01/19#, '改装')",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000001', #2025/12/30#, 3, #2026/01/02#, 2, 0, '000001')",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000002', #2026/01/05#, 3, #2026/01/08#, 1, 1, '000001')",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000003', #2026/01/20#, 1, #2026/01/21#, 3, 0, NULL)",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000004', #2026/01/15#, 0, #2026/01/15#, 2, 0, NULL)",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000005', #2026/01/25#, 2, #2026/01/27#, 2, 0, '000002')",
        u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
        u"('000006', #2025/01/10#, 2, #2025/01/12#, 2, 0, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000001', #2025/12/30#, #2026/01/02#, #2025/12/30#, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000001', #2025/12/30#, #2026/01/02#, #2025/12/31#, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000001', #2025/12/30#, #2026/01/02#, #2026/01/01#, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000002', #2026/01/05#, #2026/01/08#, #2026/01/05#, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000002', #2026/01/05#, #2026/01/08#, #2026/01/06#, '000002')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000002', #2026/01/05#, #2026/01/08#, #2026/01/07#, '000002')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000003', #2026/01/20#, #2026/01/21#, #2026/01/20#, NULL)",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000005', #2026/01/25#, #2026/01/27#, #2026/01/25#, '000002')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000005', #2026/01/25#, #2026/01/27#, #2026/01/26#, '000002')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000006', #2025/01/10#, #2025/01/12#, #2025/01/10#, '000001')",
        u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
        u"('000006', #2025/01/10#, #2025/01/12#, #2025/01/11#, '000001')",
    };
    for (const char16_t* sql : statements)
        ASSERT_TRUE(db.exec(QString::fromUtf16(sql))) << QString::fromUtf16(sql).toStdString();
    // ID, check-in, check-out, class, price, quantity.
    const struct {
        const char* id;
        const char* checkIn;
        const char* checkOut;
        char kbn;
        int price;
        int quantity;
    } lines[] = {
        {"000001", "2025/12/30", "2026/01/02", '1', 10000, 6},
        {"000001", "2025/12/30", "2026/01/02", '2', 3001, 1},
        {"000002", "2026/01/05", "2026/01/08", '1', 15000, 3},
        {"000002", "2026/01/05", "2026/01/08", '3', 500, 1},
        {"000003", "2026/01/20", "2026/01/21", '1', 30000, 1},
        {"000003", "2026/01/20", "2026/01/21", '2', 2000, 3},
        {"000004", "2026/01/15", "2026/01/15", '1', 5000, 2},
        {"000004", "2026/01/15", "2026/01/15", '2', 1500, 2},
        {"000005", "2026/01/25", "2026/01/27", '1', 12000, 4},
        {"000005", "2026/01/25", "2026/01/27", '4', -5000, 1},
        {"000006", "2025/01/10", "2025/01/12", '1', 10000, 4},
    };
    int lineNo = 0;
    for (const auto& line : lines) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, "
                                           "LNO, KAMOKU, TANKA, SURYO, RYOSYUNO) VALUES ('%1', "
                                           "#%2#, #%3#, '%4', %5, '000001', %6, %7, 1)")
                                .arg(QLatin1String(line.id), QLatin1String(line.checkIn),
                                     QLatin1String(line.checkOut), QChar::fromLatin1(line.kbn))
                                .arg(++lineNo)
                                .arg(line.price)
                                .arg(line.quantity)));
    }
    // The register: C's two guests from abroad (the third missing), E's two from Japan.
    const char16_t* const persons[] = {
        u"('000003', #2026/01/20#, #2026/01/21#, 1, 'Smith', 'John', NULL, '123 Main St', "
        u"'Boston', '+1 617 555 0100', 1, 'US', 'P1234567', 'p1.jpg')",
        u"('000003', #2026/01/20#, #2026/01/21#, 2, 'Kim', 'Minji', NULL, 'Seoul', NULL, "
        u"'+82 2 555 0100', 1, 'KR', 'M7654321', 'p2.jpg')",
        u"('000005', #2026/01/25#, #2026/01/27#, 1, '箱根', '一郎', '神奈川県', '小田原市', NULL, "
        u"'0465-00-0000', 0, NULL, NULL, NULL)",
        u"('000005', #2026/01/25#, #2026/01/27#, 2, '箱根', '花子', '東京都', '千代田区', NULL, "
        u"NULL, 0, NULL, NULL, NULL)",
    };
    for (const char16_t* values : persons) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, "
                                           "NAME1, NAME2, ADRS1, ADRS2, ADRS3, TELNO, GAIKOKU, "
                                           "KOKUSEKI, PASSNO, PASSIMG) VALUES ") +
                            QString::fromUtf16(values)));
    }
}

} // namespace kvx::test
