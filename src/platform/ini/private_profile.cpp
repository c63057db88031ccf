#include "ini/private_profile.h"

#include "ini/profile_document.h"

#include <QFile>
#include <QSaveFile>

namespace kvx {

namespace {

// A missing file reads as an empty one; nothing when it exists but cannot be read.
std::optional<ProfileDocument> loadDocument(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return ProfileDocument{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ProfileDocument::fromBytes(file.readAll());
}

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

QString readProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue) {
    const std::optional<ProfileDocument> doc = loadDocument(fileName);
    if (!doc)
        return defaultValue;
    const std::optional<QString> value = doc->value(section, key);
    return value ? cutToBuffer(*value) : defaultValue;
}

bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value) {
    std::optional<ProfileDocument> doc = loadDocument(fileName);
    if (!doc || !doc->setValue(section, key, value))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = doc->toBytes();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace kvx
