/*
 * Builds a zip archive in memory from a list of entries, so tests can hand the package reader
 * files whose headers say whatever the test chooses. forgeZip writes each entry's local header,
 * name, extra field and body in turn while collecting the matching central directory entry in a
 * second buffer, then appends that directory and the end record pointing at it. The CRC always
 * covers the real data, while the size fields may carry a claimed size instead. entriesOf turns an
 * existing package into entries that a test can alter and forge again.
 */
#include "support/zip_forge.h"

#include "spreadsheet/zip_package.h"

#include <QtEndian>
#include <array>

namespace kvx::test {

namespace {

// Table-driven CRC over the bytes, with the table built once on the first call. Empty input gives
// 0, because the starting value and the final XOR cancel.
quint32 crc32(const QByteArray& data) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Raw deflate: qCompress gives a 4-byte length, a 2-byte zlib header, the stream and a
// 4-byte checksum.
QByteArray rawDeflate(const QByteArray& data) {
    // For example, a 30-byte qCompress result yields the 20 bytes from offset 6: the bare deflate
    // stream that the deflate method in the header expects.
    const QByteArray zlib = qCompress(data, 9);
    return zlib.mid(6, zlib.size() - 10);
}

// Appends sizeof T bytes in little-endian order, so put<quint16>(x, 16) adds the bytes 0x10 then
// 0x00.
template <typename T> void put(QByteArray& out, T value) {
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

} // namespace

QByteArray forgeZip(const QList<ForgedEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const ForgedEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const QByteArray body = e.deflate ? rawDeflate(e.data) : e.data;
        const quint64 size = e.claimedSize.value_or(quint64(e.data.size()));
        // A size of 0xFFFFFFFF or more does not fit the 32-bit fields. Both header size fields
        // then hold 0xFFFFFFFF, and the extra field carries the real sizes as two 8-byte values
        // (uncompressed first), hence its length of 16.
        const bool zip64 = size >= 0xFFFFFFFFu;
        QByteArray extra;
        if (zip64) {
            put<quint16>(extra, 0x0001);
            put<quint16>(extra, 16);
            put<quint64>(extra, size);
            put<quint64>(extra, quint64(body.size()));
        }
        // Shared by the local header and the central entry, so both describe the entry with the
        // same fields.
        const auto common = [&](QByteArray& header) {
            put<quint16>(header, zip64 ? 45 : 20); // version needed
            put<quint16>(header, 0x0800);          // names in UTF-8
            put<quint16>(header, e.deflate ? 8 : 0);
            put<quint16>(header, 0);    // time
            put<quint16>(header, 0x21); // 1980/01/01
            put<quint32>(header, crc32(e.data));
            put<quint32>(header, zip64 ? 0xFFFFFFFFu : quint32(body.size()));
            put<quint32>(header, zip64 ? 0xFFFFFFFFu : quint32(size));
            put<quint16>(header, quint16(name.size()));
            put<quint16>(header, quint16(extra.size()));
        };
        // Start of this entry's local header, which the central entry records as its offset.
        const quint32 offset = quint32(out.size());
        put<quint32>(out, 0x04034b50);
        common(out);
        out += name + extra + body;

        put<quint32>(directory, 0x02014b50);
        put<quint16>(directory, zip64 ? 45 : 20); // made by
        common(directory);
        put<quint16>(directory, 0); // comment
        put<quint16>(directory, 0); // disk
        put<quint16>(directory, 0); // internal attributes
        put<quint32>(directory, 0); // external attributes
        put<quint32>(directory, offset);
        directory += name + extra;
    }
    // The end record holds both disk numbers as 0, the entry count twice, the directory's size and
    // start, and an empty comment.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put<quint32>(out, 0x06054b50);
    put<quint16>(out, 0);
    put<quint16>(out, 0);
    put<quint16>(out, quint16(entries.size()));
    put<quint16>(out, quint16(entries.size()));
    put<quint32>(out, quint32(directory.size()));
    put<quint32>(out, directoryOffset);
    put<quint16>(out, 0);
    return out;
}

// A package that cannot be listed gives no entries, and an entry that cannot be read gives an
// empty body. Every returned entry is stored and claims its real size.
QList<ForgedEntry> entriesOf(const QString& zipPath) {
    QList<ForgedEntry> entries;
    for (const QString& name : ZipPackage::entryNames(zipPath).value_or(QStringList()))
        entries.append({name, ZipPackage::read(zipPath, name).value_or(QByteArray()), false, {}});
    return entries;
}

} // namespace kvx::test
