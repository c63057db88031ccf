// The xlsx reader and filler: a workbook is opened from the input, cells are written into its
// active sheet and into a copy of it, the work file is saved and opened again, and the written
// cell must read back.
//
// The input is either a zip file as it stands ("PK…") or, so that mutations reach the XML
// rather than the compressed bytes, a text archive: each "=== name" line starts the entry
// of that name, and the entries are stored in a zip written here.
#include "spreadsheet/workbook.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <list>
#include <zip.h>

namespace {

using namespace kvx;

struct Entry {
    QByteArray name;
    QByteArray data;
};

std::list<Entry> textArchiveEntries(const QByteArray& input) {
    std::list<Entry> entries;
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("=== "))
            entries.push_back({line.sliced(4), {}});
        else if (!entries.empty())
            entries.back().data += line + '\n';
    }
    return entries;
}

bool writeZip(const QString& path, const std::list<Entry>& entries) {
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0 || (zip_discard(archive), false);
}

bool writeInput(const QString& path, const QByteArray& input) {
    if (!input.startsWith("PK"))
        return writeZip(path, textArchiveEntries(input));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        std::abort();
    return true;
}

void expect(bool condition) {
    if (!condition)
        __builtin_trap();
}

const QString kWritten = QStringLiteral("山田　太郎 & <様>");

void fill(Worksheet& sheet) {
    sheet.setText(u"A1", kWritten);
    sheet.setNumber(u"B2", 12345.5);
    sheet.setDate(u"C3", QDate(2024, 6, 1));
    sheet.setValue(u"D4", Variant::fromCurrency(Currency::fromYen(1080)));
    sheet.clear(u"E5");
    sheet.setThinBorders(u"A1:F6");
    sheet.cell(u"B2");
    sheet.borders(u"C3");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("template.xlsx"));
    if (!writeInput(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;

    Workbook book;
    if (!book.open(path))
        return 0;
    for (const QString& name : book.sheetNames()) {
        if (Worksheet* sheet = book.sheet(name))
            sheet->cell(u"A1");
    }
    book.definedNameCell(QStringLiteral("TOTAL"));
    Worksheet* active = book.activeSheet();
    if (!active)
        return 0;
    const QString activeName = active->name();
    fill(*active);
    expect(active->cell(u"A1").text == kWritten);
    if (Worksheet* copy = book.appendSheetCopy(activeName))
        fill(*copy);
    if (!book.save())
        return 0;

    Workbook reopened;
    if (reopened.open(book.path())) {
        Worksheet* sheet = reopened.sheet(activeName);
        expect(sheet && sheet->cell(u"A1").text == kWritten);
    }
    return 0;
}
