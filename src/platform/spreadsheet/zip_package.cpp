#include "spreadsheet/zip_package.h"

#include <QFile>
#include <memory>
#include <zip.h>

namespace kvx {

namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

QString libzipWords(const QString& words) {
    return words.isEmpty() ? QString() : QStringLiteral("（") + words + QStringLiteral("）");
}

ZipHandle openZip(const QString& path, int flags, QString* error) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive && error) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = QStringLiteral("zip形式のファイルとして開けません") +
                 libzipWords(QString::fromUtf8(zip_error_strerror(&ze))) + u'。';
        zip_error_fini(&ze);
    }
    return ZipHandle(archive);
}

QString archiveError(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

// An archive to read from: open, and with a number of entries that can be walked.
ZipHandle openForReading(const QString& path, QString* error) {
    ZipHandle archive = openZip(path, ZIP_RDONLY, error);
    if (archive && zip_get_num_entries(archive.get(), 0) > ZipPackage::kMostEntries) {
        if (error)
            *error = QStringLiteral("ファイル内の部品が多すぎます（上限%1個）。")
                         .arg(ZipPackage::kMostEntries);
        return nullptr;
    }
    return archive;
}

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

std::optional<QStringList> ZipPackage::entryNames(const QString& path, QString* error) {
    ZipHandle archive = openForReading(path, error);
    if (!archive)
        return std::nullopt;
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0)));
    return names;
}

std::optional<QByteArray> ZipPackage::read(const QString& path, const QString& entry,
                                           QString* error) {
    ZipHandle archive = openForReading(path, error);
    if (!archive)
        return std::nullopt;
    const QByteArray name = entry.toUtf8();
    const auto fail = [&](const QString& what) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("ファイル内の「") + entry + QStringLiteral("」") + what;
        return std::nullopt;
    };
    const QString tooLarge =
        QStringLiteral("が大きすぎます（上限%1MiB）。").arg(kLargestEntry / (1024 * 1024));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.get(), name.constData(), 0, &st) != 0)
        return fail(QStringLiteral("がありません。"));
    // A size beyond the limit is refused at once; a smaller one is not believed either.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kLargestEntry))
        return fail(tooLarge);
    const std::unique_ptr<zip_file_t, ZipFileClose> file(
        zip_fopen(archive.get(), name.constData(), 0));
    if (!file)
        return fail(QStringLiteral("を展開できません") + libzipWords(archiveError(archive.get())) +
                    u'。');
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray data;
    for (;;) {
        const qsizetype filled = data.size();
        data.resize(filled + kPiece);
        const zip_int64_t got = zip_fread(file.get(), data.data() + filled, zip_uint64_t(kPiece));
        if (got < 0)
            return fail(QStringLiteral("を展開できません") +
                        libzipWords(QString::fromUtf8(zip_file_strerror(file.get()))) + u'。');
        data.resize(filled + qsizetype(got));
        if (got == 0)
            return data;
        if (data.size() > kLargestEntry)
            return fail(tooLarge);
    }
}

bool ZipPackage::replace(const QString& path, const QMap<QString, QByteArray>& entries,
                         QString* error) {
    ZipHandle archive = openZip(path, 0, error);
    if (!archive)
        return false;
    // The buffers must live until zip_close has written them.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        zip_source_t* source = zip_source_buffer(archive.get(), it.value().constData(),
                                                 zip_uint64_t(it.value().size()), 0);
        const QByteArray name = it.key().toUtf8();
        const zip_int64_t index = source ? zip_file_add(archive.get(), name.constData(), source,
                                                        ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                         : -1;
        // Stored, not compressed: the file is a work copy read back at once, and compressing a
        // long report's sheet of tens of megabytes took a third of the fill.
        if (index < 0 ||
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) < 0) {
            if (index >= 0)
                source = nullptr; // the archive owns it now
            if (source)
                zip_source_free(source);
            if (error)
                *error = archiveError(archive.get());
            return false;
        }
    }
    if (zip_close(archive.get()) != 0) {
        if (error)
            *error = archiveError(archive.get());
        return false;
    }
    archive.release();
    return true;
}

} // namespace kvx
