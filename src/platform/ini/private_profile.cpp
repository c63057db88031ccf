#include "ini/private_profile.h"

#include "ini/profile_document.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvx {

namespace {

// One pair of the same quote character around the value is not part of it.
QString stripQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString cutToBuffer(QString value) {
    const qsizetype nul = value.indexOf(QChar(u'\0'));
    if (nul >= 0)
        value.truncate(nul);
    value = stripQuotes(value);
    if (value.size() > kProfileValueMaxLength) {
        qsizetype length = kProfileValueMaxLength;
        // Never leave half of a surrogate pair at the end.
        if (value[length - 1].isHighSurrogate())
            --length;
        value.truncate(length);
    }
    return value;
}

} // namespace

ProfileFile readProfileFile(const QString& fileName) {
    ProfileFile result;
    QFile file(fileName);
    // A link to nowhere is a file that cannot be read, not a missing one.
    if (!file.exists() && !QFileInfo(fileName).isSymLink())
        return result;
    result.state = ProfileFile::State::Unreadable;
    if (!file.open(QIODevice::ReadOnly)) {
        result.readError = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.readError = file.errorString();
        return result;
    }
    result.document = ProfileDocument::fromBytes(bytes);
    result.state = result.document.textError() == ProfileTextError::None
                       ? ProfileFile::State::Read
                       : ProfileFile::State::NotText;
    return result;
}

QString profileValue(const ProfileDocument& document, const QString& section, const QString& key,
                     const QString& defaultValue) {
    const std::optional<QString> value = document.value(section, key);
    return value ? cutToBuffer(*value) : defaultValue;
}

QString readProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue) {
    const ProfileFile file = readProfileFile(fileName);
    return profileValue(file.document, section, key, defaultValue);
}

bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value) {
    ProfileFile current = readProfileFile(fileName);
    ProfileDocument& doc = current.document;
    if (current.state == ProfileFile::State::Unreadable ||
        current.state == ProfileFile::State::NotText || !doc.setValue(section, key, value))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = doc.toBytes();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace kvx
