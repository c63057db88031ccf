#include "register_fixture.h"

#include "register/passport_images.h"
#include "register/register_rows.h"
#include "stays/stay_save.h"
#include "zulcom/app_folder.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kvx::test {

int fileMode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

RegisterFixture::RegisterFixture(DatabaseHost host) : db(true, host) {
    setAppFolder(db.dir().path());
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_USER (ID, NAME1, NAME2, KANA, POSTNO, ADRS1, ADRS2, ADRS3, TELNO, "
        "MAILADR1) VALUES ('000001', '山田', '太郎', 'ヤマダタロウ', '100-0001', '東京都', "
        "'千代田区千代田1-1', '山田ビル3F', '03-1234-5678', 'taro@example.jp')"));
    db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '萩の間')"));
}

StayKey RegisterFixture::saveStay(QDate checkIn, QDate checkOut, const QString& roomId) {
    StayEntry entry;
    entry.header.guestId = QStringLiteral("000001");
    entry.header.repeatGuest = true;
    entry.header.surname = QStringLiteral("山田");
    entry.header.checkIn = checkIn.toString(QStringLiteral("yyyy/MM/dd"));
    entry.header.checkOut = checkOut.toString(QStringLiteral("yyyy/MM/dd"));
    entry.header.usageClassId = QStringLiteral("0");
    entry.header.adults = QStringLiteral("3");
    entry.header.roomId = roomId;
    entry.headerEdited = true;
    const std::optional<StayKey> key = SaveStayRecord(entry, std::nullopt).key;
    EXPECT_TRUE(key) << messages.texts().join(u'\n').toStdString();
    return key.value_or(StayKey{});
}

RegisterPerson RegisterFixture::japaneseCompanion() {
    RegisterPerson p;
    p.name1 = QStringLiteral("山田");
    p.name2 = QStringLiteral("花子");
    p.kana = QStringLiteral("ヤマダハナコ");
    p.postNo = QStringLiteral("100-0001");
    p.adrs1 = QStringLiteral("東京都");
    p.adrs2 = QStringLiteral("千代田区千代田1-1");
    p.telNo = QStringLiteral("090-1111-2222");
    return p;
}

RegisterPerson RegisterFixture::foreignCompanion() {
    RegisterPerson p;
    p.name1 = QStringLiteral("SMITH");
    p.name2 = QStringLiteral("JOHN");
    p.adrs2 = QStringLiteral("1 Main St, Springfield, IL, USA");
    p.mail = QStringLiteral("john@example.com");
    p.nonResident = true;
    p.nationality = QStringLiteral("US");
    p.passportNo = QStringLiteral("X12345678");
    return p;
}

QString RegisterFixture::imageFile(const QString& name) {
    const QString path = db.dir().file(QStringLiteral("../") + name);
    QImage image(8, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

void RegisterFixture::addCompanions(const StayKey& stay) {
    QList<RegisterPerson> persons = LoadRegister(stay).value();
    RegisterPerson foreign = foreignCompanion();
    const StoredImage stored = StorePassportImage(imageFile());
    ASSERT_TRUE(stored.error.isEmpty()) << stored.error.toStdString();
    foreign.passportImage = storedImage = stored.fileName;
    persons << japaneseCompanion() << foreign;
    ASSERT_TRUE(SaveRegister(stay, persons));
}

} // namespace kvx::test
