#include "spreadsheet/office_setup.h"

#include "spreadsheet/leftover_offices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace kvx {

namespace {

// Recalculate formulas on load (a template may show a cell twice through a formula), and
// print the Windows fonts the templates name with the IPA fonts.
QByteArray profileSettings() {
    struct Pair {
        const char* windowsFont;
        const char* ipaFont;
    };
    const Pair pairs[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
                          {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
                          {"MS PGothic", "IPAPGothic"},      {"MS Gothic", "IPAGothic"},
                          {"MS PMincho", "IPAPMincho"},      {"MS Mincho", "IPAMincho"}};
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
        "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Font/Substitution\">"
        "<prop oor:name=\"Replacement\" oor:op=\"fuse\"><value>true</value></prop></item>\n";
    int n = 0;
    for (const Pair& pair : pairs) {
        xml += "<item oor:path=\"/org.openoffice.Office.Common/Font/Substitution/FontPairs\">"
               "<node oor:name=\"_" +
               QByteArray::number(n++) +
               "\" oor:op=\"replace\">"
               "<prop oor:name=\"Always\" oor:op=\"fuse\"><value>true</value></prop>"
               "<prop oor:name=\"OnScreenOnly\" oor:op=\"fuse\"><value>false</value></prop>"
               "<prop oor:name=\"ReplaceFont\" oor:op=\"fuse\"><value>" +
               QByteArray(pair.windowsFont) +
               "</value></prop>"
               "<prop oor:name=\"SubstituteFont\" oor:op=\"fuse\"><value>" +
               QByteArray(pair.ipaFont) + "</value></prop></node></item>\n";
    }
    xml += "</oor:items>\n";
    return xml;
}

bool isPlainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

QString officeBinary(const QString& program) {
    const QFileInfo launcher(QFileInfo(program).canonicalFilePath());
    const QFileInfo binary(launcher.dir().filePath(launcher.fileName() + QStringLiteral(".bin")));
    return launcher.fileName() == u"soffice" && binary.isFile() && binary.isExecutable()
               ? binary.filePath()
               : program;
}

bool writeOfficeProfile(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/user")))
        return false;
    QFile file(folder + QStringLiteral("/user/registrymodifications.xcu"));
    return file.open(QIODevice::WriteOnly) && file.write(profileSettings()) >= 0 && file.flush();
}

QString officeFileUrl(const QString& folder) {
    return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
}

QString officeProfileArgument(const QString& folder) {
    return QStringLiteral("-env:UserInstallation=") + officeFileUrl(folder);
}

QStringList officeEnvironment(const QString& tempFolder) {
    return {QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_ALL=C.UTF-8"),
            QStringLiteral("LANGUAGE="), QStringLiteral("TMPDIR=") + tempFolder};
}

QString asciiTempPattern(const QString& name) {
    const QString system = QDir::tempPath();
    const QString folder = isPlainAscii(system) ? system : QStringLiteral("/tmp");
    return folder + u'/' + name + u'-' + workFolderOwner() + QStringLiteral("-XXXXXX");
}

} // namespace kvx
