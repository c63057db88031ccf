#include "data/master_seed.h"

#include "data/account_defaults.h"
#include "data/adodb001.h"
#include "data/schema.h"

#include <QDateTime>

namespace kvx {

namespace {

struct Item {
    const char16_t* id;
    const char16_t* kbn;
    const char16_t* name;
    const char16_t* printedName;
    int price;
    int nonTaxable;
    int child;
};

// Lodging, food and drink, advances (non-taxable), coupons and deposits.
const Item kItems[] = {
    {u"000001", u"1", u"1泊2食（大人）", u"ご宿泊料（1泊2食・大人）", 15000, 0, 0},
    {u"000002", u"1", u"1泊2食（小人）", u"ご宿泊料（1泊2食・小人）", 10000, 0, 1},
    {u"000003", u"1", u"1泊朝食（大人）", u"ご宿泊料（1泊朝食・大人）", 10000, 0, 0},
    {u"000004", u"1", u"素泊まり（大人）", u"ご宿泊料（素泊まり）", 7000, 0, 0},
    {u"000001", u"2", u"ビール（中瓶）", u"ビール", 700, 0, 0},
    {u"000002", u"2", u"日本酒（1合）", u"日本酒", 800, 0, 0},
    {u"000003", u"2", u"ソフトドリンク", u"ソフトドリンク", 400, 0, 0},
    {u"000004", u"2", u"追加料理", u"追加料理", 3000, 0, 0},
    {u"000001", u"3", u"立替金", u"立替金", 0, 1, 0},
    {u"000002", u"3", u"タクシー代立替", u"タクシー代", 0, 1, 0},
    {u"000001", u"4", u"予約金", u"ご予約金", 0, 1, 0},
    {u"000002", u"4", u"旅行クーポン", u"旅行クーポン券", 0, 0, 0},
};

QString quoted(const QString& text) {
    return ADODB001::GF_ADDTCONV(Variant::fromString(text), 0, 0);
}

QStringList seedStatements() {
    const QString now =
        quoted(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    QStringList sql;
    // 10 % consumption tax, no service charge, 150 yen bath tax for adults once per night,
    // surname and given name on receipts, one A4 landscape sheet.
    sql << QStringLiteral("INSERT INTO T_KVX_ENV VALUES (10, 0, 150, 0, 0, 1, 1)");
    // Class 0 is taxed by price bands; classes 1 to 3 per person; others bear none.
    sql << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (0, 0, '一般宿泊', 0, 5999, 75)")
        << QStringLiteral(
               "INSERT INTO T_KVX_SOKYAKU VALUES (0, 1, '一般宿泊', 6000, 99999999, 150)")
        << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (1, 0, '団体', 0, 0, 150)")
        << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (2, 0, '日帰り', 0, 0, 75)")
        << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (3, 0, '修学旅行', 0, 0, 0)")
        << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (4, 0, '入湯税対象外', 0, 0, 0)");
    int order = 0;
    QString lastKbn;
    for (const Item& item : kItems) {
        const QString kbn = QString::fromUtf16(item.kbn);
        order = kbn == lastKbn ? order + 1 : 1;
        lastKbn = kbn;
        QStringList values = {quoted(QString::fromUtf16(item.id)),
                              quoted(kbn),
                              quoted(QString::fromUtf16(item.name)),
                              quoted(QString::fromUtf16(item.printedName)),
                              QString::number(item.price),
                              QString::number(item.nonTaxable),
                              QStringLiteral("'*'")};
        for (int month = 0; month < 12; ++month)
            values << QStringLiteral("1");
        values << QString::number(order) << now << now << QString::number(item.child);
        sql << QStringLiteral("INSERT INTO T_KVX_KOMOKU VALUES (") + values.join(u',') + u')';
    }
    return sql;
}

} // namespace

bool SeedStartingMasters(ADODB001& db) {
    for (QString sql : seedStatements() + MealPlaceSeedStatements() + AccountSeedStatements()) {
        qint32 flag = 0;
        if (!db.GF_ADOSQEXE(sql, flag))
            return false;
    }
    return true;
}

int StartingItemPrice(char kbn, int item) {
    const QString id = QString::number(item).rightJustified(6, u'0');
    for (const Item& i : kItems) {
        if (QString::fromUtf16(i.kbn) == QLatin1Char(kbn) && QString::fromUtf16(i.id) == id)
            return i.price;
    }
    return 0;
}

} // namespace kvx
