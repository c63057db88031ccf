// The CSV reader on the forms travel sites and spreadsheet programs write.
#include "bookings/csv_reader.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

QString rowsOf(const CsvRead& read) {
    QStringList rows;
    for (const CsvRecord& r : read.records)
        rows << QString::number(r.line) + u':' + r.fields.join(u'|');
    return rows.join(u'/');
}

TEST(CsvReader, ReadsQuotedFieldsLineEndsAndBlankLines) {
    struct Case {
        const char* text;
        const char* rows; // "line:field|field/..."
    } cases[] = {
        {"a,b,c", "1:a|b|c"},
        {"a,b\r\nc,d\r\n", "1:a|b/2:c|d"},
        {"a,b\rc,d", "1:a|b/2:c|d"},
        {"\xEF\xBB\xBF"
         "a,b\n",
         "1:a|b"},
        {"\"a,b\",c", "1:a,b|c"},
        {"\"say \"\"hi\"\"\",x", "1:say \"hi\"|x"},
        {"\"two\r\nlines\",x\r\ny,z", "1:two\nlines|x/3:y|z"},
        {"a,,\n", "1:a||"},
        {"a\n\n\nb\n\n\n", "1:a/4:b"},
        {"\"\",b", "1:|b"},
        {" a , b ", "1: a | b "},
    };
    for (const Case& c : cases) {
        const CsvRead read = ReadCsvText(QString::fromUtf8(c.text), u',');
        EXPECT_TRUE(read.error.isEmpty()) << c.text;
        EXPECT_EQ(rowsOf(read), QString::fromUtf8(c.rows)) << c.text;
    }
}

TEST(CsvReader, NamesTheLineOfAMalformedRow) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        // A file cut inside a quoted field: the line the field began on.
        {"a,b\nc,\"half\nof it", 2},
        {"a,b\n\"x\"y,z\n", 2},
    };
    for (const Case& c : cases) {
        const CsvRead read = ReadCsvText(QString::fromUtf8(c.text), u',');
        EXPECT_FALSE(read.error.isEmpty()) << c.text;
        EXPECT_EQ(read.errorLine, c.line) << c.text;
    }
}

TEST(CsvReader, SplitsAtTheLayoutsDelimiter) {
    EXPECT_EQ(rowsOf(ReadCsvText(u"a\tb,c\t\"d\te\"", u'\t')), u"1:a|b,c|d\te");
}

} // namespace
} // namespace kvx
