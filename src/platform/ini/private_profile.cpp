/*
 * Reads and writes INI-style profile files through ProfileDocument. readProfileFile sorts a file
 * into one of four states: missing, unreadable, not text, or read. Reads give the default for an
 * absent key, and a present value is cleaned by cutToBuffer. writeProfileStrings applies every
 * entry to the parsed document and skips the write when the bytes are unchanged. Otherwise it
 * re-reads the file and refuses if the file can't be read in full, or if any section/key would end
 * up with fewer lines than the file now holds; saveFile does the final write.
 */
#include "ini/private_profile.h"

#include "files/saved_file.h"
#include "ini/profile_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace kvx {

namespace {

// One pair of the same quote character around the value is not part of it.
QString stripQuotes(const QString& value) {
    // Example: "\"abc\"" becomes abc. "'x\"" and a lone quote are left as they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// Cuts at the first NUL, then strips quotes, then limits the result to kProfileValueMaxLength
// UTF-16 units.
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

// A file that could not be read as a whole is never written over: its keys would be lost.
bool readInFull(const ProfileFile& file, const QString& shown, QString& error) {
    switch (file.state) {
    case ProfileFile::State::Unreadable:
        error = QStringLiteral("設定ファイル（%1）を読み込めないため、書き込みません。\n%2")
                    .arg(shown, file.readError);
        return false;
    case ProfileFile::State::NotText:
        error = QStringLiteral("設定ファイル（%1）が文字として読めないため、書き込みません。")
                    .arg(shown);
        return false;
    default:
        return true;
    }
}

// How often each key line stands in each section, names compared as reads compare them.
QHash<QString, int> keyLineCounts(const ProfileDocument& document) {
    QHash<QString, int> counts;
    for (const ProfileLine& line : document.lines()) {
        if (line.kind == ProfileLine::Kind::Key)
            ++counts[line.section.toCaseFolded() + u'\n' + line.key.toCaseFolded()];
    }
    return counts;
}

// Only a drop in a count fails; keys added by the write, or counts that grow, pass.
bool keepsEveryKey(const ProfileDocument& old, const ProfileDocument& written) {
    const QHash<QString, int> before = keyLineCounts(old);
    const QHash<QString, int> after = keyLineCounts(written);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) < it.value())
            return false;
    }
    return true;
}

} // namespace

ProfileFile readProfileFile(const QString& fileName) {
    // A missing file returns here, with the result keeping its default state and document.
    ProfileFile result;
    QFile file(fileName);
    // A link to nowhere is a file that cannot be read, not a missing one.
    if (!file.exists() && !QFileInfo(fileName).isSymLink())
        return result;
    // The state is set before the open, so each early return below reports the file as unreadable
    // along with the file's error text.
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
    // The file's state is not checked here; whatever document was read answers the lookup.
    return profileValue(file.document, section, key, defaultValue);
}

bool writeProfileStrings(const QString& fileName, const QList<ProfileEntry>& entries,
                         QString& error) {
    const QString shown = QDir::toNativeSeparators(fileName);
    ProfileFile current = readProfileFile(fileName);
    if (!readInFull(current, shown, error))
        return false;
    // A copy of the document as read; it is compared as bytes after the entries are applied.
    const ProfileDocument before = current.document;
    ProfileDocument& doc = current.document;
    for (const ProfileEntry& entry : entries) {
        // The first value that can't be set stops the whole batch; the entries applied before it
        // exist only in memory and nothing is written.
        if (!doc.setValue(entry.section, entry.key, entry.value)) {
            error = QStringLiteral("設定ファイル（%1）に [%2] %3 の値を書けません"
                                   "（改行などを含む値は保存できません）。")
                        .arg(shown, entry.section, entry.key);
            return false;
        }
    }
    const QByteArray bytes = doc.toBytes();
    // An unchanged document is neither re-read nor written, so it succeeds even if the file
    // changed on disk since.
    if (bytes == before.toBytes())
        return true;
    // Read again just before the write: what is on disk now must all be kept.
    ProfileFile onDisk = readProfileFile(fileName);
    if (!readInFull(onDisk, shown, error))
        return false;
    // The check runs against the fresh read. Key lines that another writer added after the first
    // read, and that this document lacks, block the write.
    if (!keepsEveryKey(onDisk.document, doc)) {
        error = QStringLiteral("設定ファイル（%1）の項目が減ってしまうため、書き込みを"
                               "取りやめました。")
                    .arg(shown);
        return false;
    }
    return saveFile(fileName, bytes, error);
}

// Wraps a single write; error may be null, and when given it receives the reason.
bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value, QString* error) {
    QString reason;
    const bool written = writeProfileStrings(fileName, {{section, key, value}}, reason);
    if (error)
        *error = reason;
    return written;
}

} // namespace kvx
