// The application folder of an installed kvx made and kept up to date from a package
// folder on disk: first start, a second start after the inn edited a template, an upgrade
// that brings newer templates, and where the folder is when nothing names one.
#include "install/data_folder_setup.h"
#include "install/package_data.h"
#include "install/template_record.h"
#include "spreadsheet/zip_package.h"
#include "support/scoped_environment.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kReceipt = QStringLiteral("領収書ひな形A5.xlsx");
const QString kSales = QStringLiteral("売上集計表.xlsx");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class DataFolderSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"/usr/lib/kvx", "/usr/share/kvx/templates", "/etc/kvx"})
            ASSERT_TRUE(QDir().mkpath(m_root.path() + QLatin1String(folder)));
        m_package = FindPackageData(m_root.path() + QStringLiteral("/usr/lib/kvx"));
        ASSERT_TRUE(m_package.installed());
        writeFile(m_package.startingIni, "[SYSTEM]\nBACKUP_PATH=\n");
        shipTemplate(kReceipt, "receipt v1");
        shipTemplate(kSales, "sales v1");
    }
    // Package files are read-only, as dpkg installs them for the user.
    void shipTemplate(const QString& name, const QByteArray& bytes) {
        const QString path = m_package.templates() + name;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        writeFile(path, bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QString folder() const { return m_home.path() + QStringLiteral("/データ/kvx/"); }
    DataFolderSetup prepare() {
        DataFolderSetup setup;
        EXPECT_TRUE(PrepareDataFolder(m_package, folder(), setup)) << setup.error.toStdString();
        return setup;
    }

    void upgradeTo(const char* version) {
        m_package.version = QVersionNumber::fromString(QLatin1String(version));
    }

    QTemporaryDir m_root;
    test::TempAppDir m_home;
    PackageData m_package;
};

TEST_F(DataFolderSetupTest, FirstStartMakesTheFolder) {
    const DataFolderSetup setup = prepare();
    EXPECT_TRUE(setup.created);
    EXPECT_TRUE(setup.databaseMissing);
    EXPECT_EQ(setup.templatesAdded, (QStringList{kSales, kReceipt}));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("MIRALDOS.INI")), "[SYSTEM]\nBACKUP_PATH=\n");
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt v1");
    // The inn edits its copy: it must be writable although the package's is not.
    EXPECT_TRUE(QFileInfo(folder() + kReceipt).isWritable());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("MIRALDOS.INI")).isWritable());
    EXPECT_TRUE(DescribeDataFolderSetup(setup, folder()).contains(folder()));
}

TEST_F(DataFolderSetupTest, SecondStartLeavesEditsAlone) {
    prepare();
    writeFile(folder() + kReceipt, "receipt edited by the inn");
    writeFile(folder() + QStringLiteral("MIRALDOS.INI"), "[SYSTEM]\nBACKUP_PATH=/mnt/nas\n");
    writeFile(folder() + QStringLiteral("kvx.mde"), "not empty");

    const DataFolderSetup again = prepare();
    EXPECT_FALSE(again.created);
    EXPECT_FALSE(again.databaseMissing);
    EXPECT_TRUE(again.templatesAdded.isEmpty());
    EXPECT_TRUE(again.templatesUpdated.isEmpty());
    EXPECT_TRUE(again.templatesOffered.isEmpty());
    EXPECT_TRUE(DescribeDataFolderSetup(again, folder()).isEmpty());
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt edited by the inn");
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("MIRALDOS.INI")),
              "[SYSTEM]\nBACKUP_PATH=/mnt/nas\n");
    EXPECT_FALSE(QFile::exists(folder() + OfferedTemplateName(kReceipt)));
}

TEST_F(DataFolderSetupTest, UpgradeReplacesUneditedAndOffersBesideEdited) {
    prepare();
    writeFile(folder() + kReceipt, "receipt edited by the inn");
    QFile::remove(folder() + QStringLiteral("売上集計表.xlsx"));
    upgradeTo("90.1");
    shipTemplate(kReceipt, "receipt v2");
    shipTemplate(kSales, "sales v2");
    shipTemplate(QStringLiteral("はがきひな形.xlsx"), "postcard v1");
    // The sales template was deleted by the inn: it comes back as new.
    DataFolderSetup upgraded = prepare();
    EXPECT_EQ(upgraded.templatesAdded, (QStringList{QStringLiteral("はがきひな形.xlsx"), kSales}));
    const QString beside = folder() + QStringLiteral("領収書ひな形A5-新版.xlsx");
    EXPECT_EQ(upgraded.templatesOffered, QStringList{beside});
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt edited by the inn");
    EXPECT_EQ(bytesOf(beside), "receipt v2");

    // An unedited copy follows the package.
    upgradeTo("90.2");
    shipTemplate(kSales, "sales v3");
    upgraded = prepare();
    EXPECT_EQ(upgraded.templatesUpdated, QStringList{kSales});
    EXPECT_EQ(bytesOf(folder() + kSales), "sales v3");

    // The offer is made once: a clerk who deleted it is not asked again for the same version,
    // but is for the next one.
    QFile::remove(beside);
    EXPECT_TRUE(prepare().templatesOffered.isEmpty());
    EXPECT_FALSE(QFile::exists(beside));
    upgradeTo("90.3");
    shipTemplate(kReceipt, "receipt v3");
    EXPECT_EQ(prepare().templatesOffered, QStringList{beside});
    EXPECT_EQ(bytesOf(beside), "receipt v3");
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt edited by the inn");
}

// The booking-list layouts come with a new import/ folder; after that the folder is the
// inn's: an edited layout stays, a removed one does not come back.
TEST_F(DataFolderSetupTest, BookingLayoutsArriveOnceWithTheirFolder) {
    ASSERT_TRUE(QDir().mkpath(m_package.importLayouts()));
    writeFile(m_package.importLayouts() + QStringLiteral("site-booking.ini"), "layout v1");
    writeFile(m_package.importLayouts() + QStringLiteral("site-booking-sample.csv"), "sample");
    EXPECT_EQ(prepare().layoutsAdded, (QStringList{QStringLiteral("site-booking-sample.csv"),
                                                   QStringLiteral("site-booking.ini")}));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("import/site-booking.ini")), "layout v1");

    writeFile(folder() + QStringLiteral("import/site-booking.ini"), "edited by the inn");
    QFile::remove(folder() + QStringLiteral("import/site-booking-sample.csv"));
    EXPECT_TRUE(prepare().layoutsAdded.isEmpty());
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("import/site-booking.ini")), "edited by the inn");
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("import/site-booking-sample.csv")));
}

// A folder of an earlier build (no record of what the package copied) is the inn's own.
TEST_F(DataFolderSetupTest, FolderWithoutRecordIsTreatedAsEdited) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeFile(folder() + kReceipt, "receipt from a build");
    const DataFolderSetup setup = prepare();
    EXPECT_FALSE(setup.created);
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt from a build");
    EXPECT_EQ(setup.templatesOffered, QStringList{folder() + OfferedTemplateName(kReceipt)});
}

TEST_F(DataFolderSetupTest, ServerTerminalGetsNoDatabaseFile) {
    const struct {
        const char* ini;
        bool databaseMissing;
    } cases[] = {
        {"[DataBase]\nDataBase=0\n", true},
        {"[DataBase]\nDataBase=1\nServerConnect=host=desk dbname=kvx\n", false},
        {"[DataBase]\nServerConnect=host=desk\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeFile(folder() + QStringLiteral("MIRALDOS.INI"), c.ini);
        EXPECT_EQ(prepare().databaseMissing, c.databaseMissing);
    }
}

TEST_F(DataFolderSetupTest, FolderThatCannotBeMadeIsReported) {
    ASSERT_TRUE(QDir().mkpath(m_home.path()));
    writeFile(m_home.path() + QStringLiteral("/file"), "a file, not a folder");
    DataFolderSetup setup;
    EXPECT_FALSE(PrepareDataFolder(m_package, m_home.path() + QStringLiteral("/file/"), setup));
    EXPECT_FALSE(setup.error.isEmpty());
    EXPECT_EQ(bytesOf(m_home.path() + QStringLiteral("/file")), "a file, not a folder");
}

TEST_F(DataFolderSetupTest, DefaultFolder) {
    const QString home = QDir::homePath();
    const struct {
        const char* homePath;
        const char* xdgDataHome;
        QString expected;
    } cases[] = {
        {"", "", home + QStringLiteral("/.local/share/kvx/")},
        {"", "/srv/data", QStringLiteral("/srv/data/kvx/")},
        {"", "relative/data", home + QStringLiteral("/.local/share/kvx/")},
        {"/srv/旅館", "/srv/data", QStringLiteral("/srv/旅館/")},
        {"~/旅館データ", "", home + QStringLiteral("/旅館データ/")},
    };
    const QString ini = m_package.startingIni;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.homePath);
        writeFile(ini, QByteArray("[SYSTEM]\nHOME_PATH=") + c.homePath + '\n');
        test::ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DefaultDataFolder(m_package), c.expected);
    }
}

// Every build makes the templates anew, with only their creation time changed: a newer
// package whose template changed only so brings nothing new, and an edited template gets no
// offer from it.
TEST_F(DataFolderSetupTest, RebuiltTemplateIsNotNewer) {
    const QString built = qEnvironmentVariable("KVX_APP_DIR") + u'/' + kReceipt;
    const QString shipped = m_package.templates() + kReceipt;
    QFile::remove(shipped);
    ASSERT_TRUE(QFile::copy(built, shipped));
    prepare();
    const QString copy = folder() + kReceipt;
    ASSERT_TRUE(ZipPackage::replace(
        copy, {{QStringLiteral("xl/worksheets/sheet1.xml"),
                *ZipPackage::read(copy, QStringLiteral("xl/worksheets/sheet1.xml")) + " "}}));
    const QByteArray edited = bytesOf(copy);

    const auto core = ZipPackage::read(shipped, QStringLiteral("docProps/core.xml"));
    ASSERT_TRUE(core);
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(ZipPackage::replace(
        shipped, {{QStringLiteral("docProps/core.xml"),
                   QString::fromUtf8(*core)
                       .replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[\\d:]+Z")),
                                QStringLiteral("2031-04-01T09:00:00Z"))
                       .toUtf8()}}));
    ASSERT_NE(*ZipPackage::read(shipped, QStringLiteral("docProps/core.xml")), *core);
    upgradeTo("90.1");
    DataFolderSetup rebuilt = prepare();
    EXPECT_TRUE(rebuilt.templatesOffered.isEmpty());
    EXPECT_TRUE(rebuilt.templatesUpdated.isEmpty());
    EXPECT_EQ(bytesOf(copy), edited);

    // A real change of the package's template is.
    upgradeTo("90.2");
    ASSERT_TRUE(ZipPackage::replace(
        shipped,
        {{QStringLiteral("xl/worksheets/sheet1.xml"),
          *ZipPackage::read(shipped, QStringLiteral("xl/worksheets/sheet1.xml")) + "\n"}}));
    rebuilt = prepare();
    EXPECT_EQ(rebuilt.templatesOffered, QStringList{folder() + OfferedTemplateName(kReceipt)});
    EXPECT_EQ(bytesOf(copy), edited);
}

// An older package reinstalled over a newer one's folder (or a newer package's template
// kept after a downgrade) is not newer, whatever its template holds: nothing is replaced or
// offered, and the next real upgrade still is.
TEST_F(DataFolderSetupTest, OlderPackageBringsNothing) {
    upgradeTo("90.2");
    prepare();
    writeFile(folder() + kSales, "sales edited by the inn");
    upgradeTo("90.1");
    shipTemplate(kReceipt, "receipt older");
    shipTemplate(kSales, "sales older");
    const DataFolderSetup older = prepare();
    EXPECT_TRUE(older.templatesUpdated.isEmpty());
    EXPECT_TRUE(older.templatesOffered.isEmpty());
    EXPECT_TRUE(DescribeDataFolderSetup(older, folder()).isEmpty());
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt v1");

    upgradeTo("90.3");
    shipTemplate(kReceipt, "receipt v3");
    shipTemplate(kSales, "sales v3");
    const DataFolderSetup newer = prepare();
    EXPECT_EQ(newer.templatesUpdated, QStringList{kReceipt});
    EXPECT_EQ(newer.templatesOffered, QStringList{folder() + OfferedTemplateName(kSales)});
    EXPECT_EQ(bytesOf(folder() + kReceipt), "receipt v3");
    // Nor is an offer repeated by a package between the one offered and the copy's.
    upgradeTo("90.2.5");
    shipTemplate(kSales, "sales v2.5");
    EXPECT_TRUE(prepare().templatesOffered.isEmpty());
    EXPECT_EQ(bytesOf(folder() + OfferedTemplateName(kSales)), "sales v3");
}

// A record written before versions were kept: its copies count as older than any package.
TEST_F(DataFolderSetupTest, RecordWithoutVersionsIsOlder) {
    prepare();
    const QString record = TemplateRecordPath(folder());
    QByteArray lines;
    for (const QByteArray& line : bytesOf(record).split('\n')) {
        if (!line.isEmpty())
            lines += line.split('\t').mid(0, 3).join('\t') + '\n';
    }
    writeFile(record, lines);
    ASSERT_TRUE(ReadTemplateRecord(record).contains(kReceipt));
    ASSERT_EQ(ReadTemplateRecord(record).value(kReceipt).copiedVersion, QVersionNumber());
    shipTemplate(kReceipt, "receipt v2");
    EXPECT_EQ(prepare().templatesUpdated, QStringList{kReceipt});
    EXPECT_EQ(ReadTemplateRecord(record).value(kReceipt).copiedVersion, m_package.version);
}

TEST(PackageDataTest, OnlyProgramsUnderUsrLibKvxBesideTheirDataAreAPackage) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/usr/lib/kvx")));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/build/usr/share/kvx")));
    const QString programs = root.path() + QStringLiteral("/usr/lib/kvx");
    EXPECT_FALSE(FindPackageData(programs).installed()) << "no /usr/share/kvx beside";
    EXPECT_FALSE(FindPackageData(root.path() + QStringLiteral("/build")).installed());
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/usr/share/kvx")));
    for (const QString& folder : {programs, programs + QStringLiteral("/"),
                                  root.path() + QStringLiteral("/usr/lib/../lib/kvx")}) {
        SCOPED_TRACE(folder.toStdString());
        const PackageData package = FindPackageData(folder);
        EXPECT_EQ(package.folder, root.path() + QStringLiteral("/usr/share/kvx/"));
        EXPECT_EQ(package.templates(), root.path() + QStringLiteral("/usr/share/kvx/templates/"));
        EXPECT_EQ(package.postalDictionary(),
                  root.path() + QStringLiteral("/usr/share/kvx/postal/json"));
        EXPECT_EQ(package.startingIni, root.path() + QStringLiteral("/etc/kvx/MIRALDOS.INI"));
        EXPECT_EQ(package.version, QVersionNumber::fromString(QStringLiteral(KVX_VERSION)));
    }
}

} // namespace
} // namespace kvx
