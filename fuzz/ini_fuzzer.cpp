// The INI reader: a fuzzed MIRALDOS.INI is read as the program reads its settings, then one
// key is written and must read back as written, also after the file went through disk.
#include "ini/private_profile.h"
#include "ini/profile_document.h"
#include "zulcom/app_folder.h"
#include "zulcom/system_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

using namespace kvx;

// The application folder, where the program looks for MIRALDOS.INI.
QString folder() {
    static QTemporaryDir dir;
    static const bool set = dir.isValid() && (setAppFolder(dir.path()), true);
    if (!set)
        std::abort();
    return appFolder();
}

void expect(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The value written by the second half of the input: the first line of it, which the file
// keeps unchanged apart from the blanks around it.
QString valueToWrite(QByteArrayView data) {
    const QString text = QString::fromUtf8(data.sliced(data.size() / 2));
    return text.section(u'\n', 0, 0).remove(u'\r').remove(QChar(u'\0'));
}

// The value as read back: the profile functions strip ASCII blanks only.
QString withoutBlanks(const QString& value) {
    static const QString blanks = QStringLiteral(" \t\r\n\v\f");
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && blanks.contains(value[begin]))
        ++begin;
    while (end > begin && blanks.contains(value[end - 1]))
        --end;
    return value.sliced(begin, end - begin);
}

} // namespace

// The settings name the printer by the executable, which needs the application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder() + QStringLiteral("MIRALDOS.INI");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }
    LoadSystemSettings();

    const QString section = QStringLiteral("DataBase");
    const QString key = QStringLiteral("ConnectString");
    const QString value = valueToWrite(bytes);
    const QString stored = withoutBlanks(value);

    ProfileDocument doc = ProfileDocument::fromBytes(bytes);
    if (!doc.setValue(section, key, value))
        return 0;
    expect(doc.value(section, key) == stored);
    expect(ProfileDocument::fromBytes(doc.toBytes()).value(section, key) == stored);

    if (writeProfileString(path, section, key, value) && stored.size() <= kProfileValueMaxLength &&
        !(stored.size() >= 2 && (stored.front() == u'"' || stored.front() == u'\'')))
        expect(readProfileString(path, section, key) == stored);
    return 0;
}
