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

ZipHandle openZip(const QString& path, int flags, QString* error) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive && error) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    return ZipHandle(archive);
}

QString archiveError(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

} // namespace

std::optional<QStringList> ZipPackage::entryNames(const QString& path, QString* error) {
    ZipHandle archive = openZip(path, ZIP_RDONLY, error);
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
    ZipHandle archive = openZip(path, ZIP_RDONLY, error);
    if (!archive)
        return std::nullopt;
    const QByteArray name = entry.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.get(), name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        if (error)
            *error = archiveError(archive.get());
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(archive.get(), name.constData(), 0);
    if (!file) {
        if (error)
            *error = archiveError(archive.get());
        return std::nullopt;
    }
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    if (got < 0 || zip_uint64_t(got) != st.size) {
        if (error)
            *error = archiveError(archive.get());
        return std::nullopt;
    }
    return data;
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
        if (!source || zip_file_add(archive.get(), name.constData(), source,
                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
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
