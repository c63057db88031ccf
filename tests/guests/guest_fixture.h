// Rows for the guest tests: guests, stays and charge lines written straight into the test
// database, as the stay window would have stored them.
#pragma once

#include "support/test_database.h"

#include <QString>

namespace kvx::test {

// A guest with the usual fields; dmSend 1 takes direct mail.
inline bool addGuest(TestDatabase& db, const QString& id, const QString& name1,
                     const QString& name2, const QString& kana, const QString& telNo,
                     int dmSend = 0) {
    return db.exec(
        QStringLiteral("INSERT INTO T_KVX_USER VALUES ('%1', '%2', '%3', '%4', "
                       "'100-0005', '東京都', '千代田区丸の内', '1-1', '%5', '', '', "
                       "'', '', %6, #2024/01/05 09:00:00#, #2024/01/05 09:00:00#)")
            .arg(id, QString(name1).replace(u'\'', QStringLiteral("''")), name2, kana, telNo)
            .arg(dmSend));
}

// A stay of the guest (dates "yyyy/mm/dd").
inline bool addStay(TestDatabase& db, const QString& id, const QString& checkIn,
                    const QString& checkOut, int adults = 2, int children = 0) {
    return db.exec(QStringLiteral("INSERT INTO T_KVX_RIYOU VALUES ('%1', '1', #%2#, 1, #%3#, '', "
                                  "%4, %5, 1, '', 0, 0, '', 0, 0, '', '', '', '', '', #%2#, #%2#)")
                       .arg(id, checkIn, checkOut)
                       .arg(adults)
                       .arg(children));
}

// A charge line of the stay; table T_KVX_MEISAI unless another is named.
inline bool addLine(TestDatabase& db, const QString& id, const QString& checkIn,
                    const QString& checkOut, int itemClass, int price, double quantity,
                    const QString& table = QStringLiteral("T_KVX_MEISAI")) {
    return db.exec(QStringLiteral("INSERT INTO %1 VALUES ('%2', #%3#, #%4#, '%5', 1, '000001', "
                                  "%6, %7, 1, NULL, #%3#, #%3#)")
                       .arg(table, id, checkIn, checkOut)
                       .arg(itemClass)
                       .arg(price)
                       .arg(quantity));
}

} // namespace kvx::test
