// A layout of a travel site's booking list: a plain INI file per site in the data folder's
// import/ folder that the inn edits. It tells how the file is written (encoding, delimiter,
// heading row, date forms), which column gives each field of a booking, the site's words for
// new, changed and cancelled bookings, and which charge item each plan becomes.
#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

enum class BookingField {
    Site,
    Number,
    State,
    Name,
    Reading,
    Telephone,
    Mail,
    PostNo,
    Address,
    CheckIn,
    CheckOut,
    Nights,
    Night, // one row per night: the night's date
    Adults,
    Children,
    Plan,
    Amount,
    Paid,
    Note,
};

// The field's key in the layout's [列] section (氏名, チェックイン, ...).
QString BookingFieldName(BookingField field);

enum class BookingState { New, Changed, Cancelled };
enum class FileEncoding { Utf8, ShiftJis };
enum class AmountKind { Total, PerNight };

// A column by its heading, or by its position (from 1) where the file has no heading row.
struct ColumnRef {
    QString heading;
    int position = 0;
};

// The charge items (lodging class) a plan becomes: one for adults, one for children if any.
struct PlanItems {
    QString adultItem;
    QString childItem;
};

struct BookingLayout {
    QString name; // the file name without .ini
    FileEncoding encoding = FileEncoding::Utf8;
    QChar delimiter = u',';
    int headingRow = 1; // 0: the file has no heading row
    QStringList dateFormats = {QStringLiteral("yyyy/M/d")};
    bool perNight = false; // one row per night, merged by booking number
    AmountKind amountKind = AmountKind::Total;
    QString site; // when no column gives it
    QString usageClassId = QStringLiteral("0");
    QString depositItem = QStringLiteral("000001"); // class 4: what was paid online
    QMap<BookingField, ColumnRef> columns;
    QHash<QString, BookingState> states; // the site's word → state
    QHash<QString, PlanItems> plans;     // plan text → items; "*" for any other plan
};

// The folder of the layouts: import/ in the application folder, ending with "/".
QString BookingLayoutFolder();
// The layouts there by name, sorted.
QStringList BookingLayoutNames();

struct LayoutRead {
    std::optional<BookingLayout> layout;
    QString error; // names the file and, where one is at fault, the line
};

// Reads import/NAME.ini of the application folder.
LayoutRead ReadBookingLayout(const QString& name);
// Reads a layout file; its name is the file's base name.
LayoutRead ReadBookingLayoutFile(const QString& path);

} // namespace kvx
