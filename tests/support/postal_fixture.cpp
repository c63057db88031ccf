#include "support/postal_fixture.h"

#include <QDir>
#include <QFile>

namespace kvx::test {

const QByteArray kChiyodaEntries =
    "jQuery_jpostal_callback(\n[[\"_1000000\",\"東京都\",\"千代田区\",\"\",\"\",\"\",\"ﾄｳｷｮｳﾄ\","
    "\"ﾁﾖﾀﾞｸ\",\"\"],"
    "[\"_1000001\",\"東京都\",\"千代田区\",\"千代田\",\"\",\"\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\"],"
    "[\"_1000002\",\"東京都\",\"千代田区\",\"皇居外苑\",\"\",\"\",\"\",\"\",\"\"],"
    "[\"_1008111\",\"東京都\",\"千代田区\",\"丸の内\",\"１丁目１番１号\",\"株式会社見本\",\"\","
    "\"\",\"\"],"
    "[\"_100\",\"東京都\",\"千代田区\",\"\",\"\",\"\",\"\",\"\",\"\"]]\n);";

QString writePostalFolder(const QString& folder, const QByteArray& file100) {
    QDir().mkpath(folder);
    for (int i = 0; i < 1000; ++i) {
        QFile f(folder + u'/' + QString::number(i).rightJustified(3, u'0') +
                QStringLiteral(".json"));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(i == 100 ? file100 : QByteArray("jQuery_jpostal_callback(\n[]\n);"));
    }
    return folder;
}

} // namespace kvx::test
