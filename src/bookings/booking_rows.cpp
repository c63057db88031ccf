#include "bookings/booking_rows.h"

#include "bookings/csv_reader.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace kvx {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool hasNonAscii(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file's text in the layout's encoding, or why it is not in it.
std::pair<QString, QString> decodeFile(const QByteArray& bytes, FileEncoding encoding) {
    const QString wrongUtf8 = QStringLiteral(
        "ファイルが UTF-8 で書かれていません（Shift_JIS のファイルなら取込設定の文字コードを "
        "Shift_JIS にしてください）。");
    const QString wrongSjis = QStringLiteral(
        "ファイルが Shift_JIS で書かれていません（UTF-8 のファイルなら取込設定の文字コードを "
        "UTF-8 にしてください）。");
    if (encoding == FileEncoding::Utf8) {
        QByteArrayView body(bytes);
        if (body.startsWith(kUtf8Bom))
            body = body.sliced(kUtf8Bom.size());
        const std::optional<QString> text = decodeUtf8(body);
        if (!text)
            return {{}, wrongUtf8};
        return {*text, {}};
    }
    // Japanese text in Shift_JIS is almost never valid UTF-8 too.
    if (bytes.startsWith(kUtf8Bom) || (hasNonAscii(bytes) && decodeUtf8(bytes)))
        return {{}, wrongSjis};
    QStringDecoder decoder("CP932", QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return {{}, wrongSjis};
    return {text, {}};
}

// Digits and signs in their ASCII forms, without thousands separators and yen marks.
QString plainNumber(const QString& text) {
    QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    plain.remove(u',').remove(u'¥').remove(u'\\').remove(u'円');
    return plain.trimmed();
}

// The longest text each field may have, in characters: what the stay, the guest record and
// the booking's own row hold of it. A field not listed is checked where it is stored.
struct FieldLimit {
    BookingField field;
    int chars;
};
const FieldLimit kFieldLimits[] = {
    {BookingField::Site, 50},      {BookingField::Number, 50}, {BookingField::Reading, 100},
    {BookingField::Telephone, 20}, {BookingField::Mail, 100},  {BookingField::PostNo, 10},
    {BookingField::Plan, 300},     {BookingField::Note, 200},
};

int limitOf(BookingField field) {
    for (const FieldLimit& limit : kFieldLimits) {
        if (limit.field == field)
            return limit.chars;
    }
    return -1;
}

// A control character (a NUL would cut the statement that stores the text); a note may break
// lines.
bool hasControl(const QString& text, BookingField field) {
    return std::any_of(text.begin(), text.end(), [field](QChar c) {
        const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\t';
        return (c.category() == QChar::Other_Control) &&
               !(lineBreak && field == BookingField::Note);
    });
}

class RowReader {
public:
    RowReader(const BookingLayout& layout, const QHash<BookingField, int>& columns,
              const CsvRecord& record)
        : m_layout(layout), m_columns(columns), m_record(record) {
        m_booking.line = record.line;
    }

    Booking read() {
        m_booking.site = m_layout.site;
        if (m_columns.contains(BookingField::Site) && !text(BookingField::Site).isEmpty())
            m_booking.site = text(BookingField::Site);
        m_booking.number = text(BookingField::Number);
        if (m_booking.number.isEmpty())
            fail(BookingField::Number, QStringLiteral("空です。"));
        if (m_columns.contains(BookingField::State))
            readState();
        m_booking.name = text(BookingField::Name);
        m_booking.reading = text(BookingField::Reading);
        m_booking.telephone = text(BookingField::Telephone);
        m_booking.mail = text(BookingField::Mail);
        m_booking.postNo = text(BookingField::PostNo);
        m_booking.address = text(BookingField::Address);
        m_booking.plan = text(BookingField::Plan);
        m_booking.note = text(BookingField::Note);
        const bool cancelled = m_booking.state == BookingState::Cancelled;
        if (!cancelled && m_booking.name.isEmpty())
            fail(BookingField::Name, QStringLiteral("氏名がありません。"));
        if (m_layout.perNight) {
            m_booking.checkIn = date(BookingField::Night);
            m_booking.checkOut = m_booking.checkIn.addDays(1);
        } else {
            m_booking.checkIn = date(BookingField::CheckIn);
            if (m_columns.contains(BookingField::CheckOut)) {
                m_booking.checkOut = date(BookingField::CheckOut);
            } else {
                const std::optional<int> nights = count(BookingField::Nights);
                if (nights)
                    m_booking.checkOut = m_booking.checkIn.addDays(*nights);
            }
            if (m_booking.checkIn.isValid() && m_booking.checkOut.isValid() &&
                m_booking.checkOut <= m_booking.checkIn)
                fail(BookingField::CheckOut,
                     QStringLiteral("チェックアウトがチェックインより後ではありません。"));
        }
        m_booking.adults = count(BookingField::Adults).value_or(0);
        m_booking.children = count(BookingField::Children).value_or(0);
        if (!cancelled && m_booking.adults + m_booking.children == 0)
            fail(BookingField::Adults, QStringLiteral("人数がありません。"));
        if (!cancelled && !m_layout.plans.contains(m_booking.plan) &&
            !m_layout.plans.contains(QStringLiteral("*")))
            fail(BookingField::Plan,
                 QStringLiteral("「%1」は取込設定の [プラン] にありません。").arg(m_booking.plan));
        m_booking.amount = amount(BookingField::Amount);
        m_booking.paid = amount(BookingField::Paid).value_or(Currency());
        return m_booking;
    }

private:
    QString text(BookingField field) {
        const int column = m_columns.value(field, -1);
        if (column < 0)
            return {};
        if (column >= m_record.fields.size()) {
            fail(field, QStringLiteral("この行には %1 列目がありません。").arg(column + 1));
            return {};
        }
        const QString value = m_record.fields.at(column).trimmed();
        if (const int limit = limitOf(field); limit > 0 && value.size() > limit)
            fail(field,
                 QStringLiteral("長すぎます（%1文字、%2文字まで）。").arg(value.size()).arg(limit));
        if (hasControl(value, field))
            fail(field, QStringLiteral("制御文字が含まれています。"));
        return value;
    }

    void fail(BookingField field, const QString& why) {
        if (m_booking.problem.isEmpty())
            m_booking.problem = QStringLiteral("%1行目 %2: %3")
                                    .arg(m_record.line)
                                    .arg(BookingFieldName(field), why);
    }

    void readState() {
        const QString word = text(BookingField::State);
        const auto state = m_layout.states.constFind(word);
        if (state == m_layout.states.cend())
            fail(BookingField::State,
                 QStringLiteral("「%1」は取込設定の [状態] にありません。").arg(word));
        else
            m_booking.state = *state;
    }

    QDate date(BookingField field) {
        // A time after the date is left out.
        const QString value = text(field).section(u' ', 0, 0);
        const QString plain = value.normalized(QString::NormalizationForm_KC);
        for (const QString& format : m_layout.dateFormats) {
            const QDate date = QDate::fromString(plain, format);
            if (date.isValid())
                return date;
        }
        fail(field, value.isEmpty()
                        ? QStringLiteral("日付がありません。")
                        : QStringLiteral("「%1」は日付ではありません（取込設定の日付形式: %2）。")
                              .arg(value, m_layout.dateFormats.join(QStringLiteral(", "))));
        return {};
    }

    std::optional<int> count(BookingField field) {
        if (!m_columns.contains(field))
            return std::nullopt;
        const QString value = text(field);
        const QString plain = plainNumber(value);
        if (plain.isEmpty())
            return 0;
        bool ok = false;
        const int n = plain.toInt(&ok);
        if (!ok || n < 0 || n > 999) {
            fail(field, QStringLiteral("「%1」は人数・泊数ではありません。").arg(value));
            return std::nullopt;
        }
        return n;
    }

    std::optional<Currency> amount(BookingField field) {
        if (!m_columns.contains(field))
            return std::nullopt;
        const QString value = text(field);
        const QString plain = plainNumber(value);
        if (plain.isEmpty())
            return std::nullopt;
        const std::optional<Currency> yen = Currency::parse(plain, 0);
        if (!yen || *yen < Currency() || *yen > Currency::fromYen(99'999'999)) {
            fail(field, QStringLiteral("「%1」は金額ではありません。").arg(value));
            return std::nullopt;
        }
        return yen;
    }

    const BookingLayout& m_layout;
    const QHash<BookingField, int>& m_columns;
    const CsvRecord& m_record;
    Booking m_booking;
};

// The column of each mapped field (from 0), or why one is missing from the heading row.
std::pair<QHash<BookingField, int>, QString> columnIndexes(const BookingLayout& layout,
                                                           const QStringList& headings) {
    QHash<BookingField, int> columns;
    for (auto it = layout.columns.cbegin(); it != layout.columns.cend(); ++it) {
        if (it->position > 0) {
            columns.insert(it.key(), it->position - 1);
            continue;
        }
        const qsizetype at =
            std::find_if(headings.cbegin(), headings.cend(),
                         [&](const QString& h) { return h.trimmed() == it->heading; }) -
            headings.cbegin();
        if (at >= headings.size())
            return {{},
                    QStringLiteral("見出しに「%1」（%2）の列がありません。")
                        .arg(it->heading, BookingFieldName(it.key()))};
        columns.insert(it.key(), int(at));
    }
    return {columns, {}};
}

QString problemAt(const Booking& booking, const QString& why) {
    return QStringLiteral("%1行目: %2").arg(booking.line).arg(why);
}

// The nights of one booking's rows as one stay: the nights not cancelled, which must follow
// one another; the amounts and payments of the nights added up.
Booking mergeNights(const QList<Booking>& rows) {
    Booking merged = rows.first();
    for (const Booking& row : rows) {
        if (!row.problem.isEmpty()) {
            merged.problem = row.problem;
            return merged;
        }
    }
    QList<const Booking*> nights;
    for (const Booking& row : rows) {
        if (row.state != BookingState::Cancelled)
            nights << &row;
    }
    const bool cancelled = nights.isEmpty();
    if (cancelled) {
        for (const Booking& row : rows)
            nights << &row;
    }
    std::sort(nights.begin(), nights.end(),
              [](const Booking* a, const Booking* b) { return a->checkIn < b->checkIn; });
    merged = *nights.first();
    merged.line = rows.first().line;
    merged.state = cancelled ? BookingState::Cancelled : BookingState::New;
    merged.amount.reset();
    for (qsizetype i = 0; i < nights.size(); ++i) {
        const Booking& night = *nights[i];
        if (i > 0 && night.checkIn != nights[i - 1]->checkIn.addDays(1)) {
            merged.problem = problemAt(night, night.checkIn == nights[i - 1]->checkIn
                                                  ? QStringLiteral("同じ宿泊日の行が二つあります。")
                                                  : QStringLiteral("宿泊日が続いていません。"));
            return merged;
        }
        if (night.state == BookingState::Changed)
            merged.state = BookingState::Changed;
        if (!cancelled && night.plan != merged.plan) {
            merged.problem = problemAt(night, QStringLiteral("泊ごとにプランが異なります。"));
            return merged;
        }
        merged.adults = std::max(merged.adults, night.adults);
        merged.children = std::max(merged.children, night.children);
        if (night.amount)
            merged.amount = merged.amount.value_or(Currency()) + *night.amount;
        if (i > 0)
            merged.paid += night.paid;
    }
    merged.checkOut = nights.last()->checkIn.addDays(1);
    return merged;
}

} // namespace

BookingFile ReadBookings(const QString& path, const BookingLayout& layout) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1 を開けません（%2）。").arg(path, file.errorString())};
    return ReadBookingBytes(file.readAll(), layout);
}

BookingFile ReadBookingBytes(const QByteArray& bytes, const BookingLayout& layout) {
    const auto [text, encodingError] = decodeFile(bytes, layout.encoding);
    if (!encodingError.isEmpty())
        return {{}, encodingError};
    const CsvRead csv = ReadCsvText(text, layout.delimiter);
    if (!csv.error.isEmpty())
        return {{}, QStringLiteral("%1行目: %2").arg(csv.errorLine).arg(csv.error)};
    const qsizetype first = layout.headingRow;
    if (first > csv.records.size())
        return {{}, QStringLiteral("見出しの行（%1 行目）がありません。").arg(layout.headingRow)};
    const QStringList headings =
        layout.headingRow > 0 ? csv.records.at(first - 1).fields : QStringList();
    const auto [columns, columnError] = columnIndexes(layout, headings);
    if (!columnError.isEmpty())
        return {{}, columnError};

    BookingFile file;
    // One booking per row, or its rows (kept in the order their first row stands) per night.
    QList<QList<Booking>> groups;
    QHash<std::pair<QString, QString>, qsizetype> groupOf;
    for (qsizetype i = first; i < csv.records.size(); ++i) {
        const Booking row = RowReader(layout, columns, csv.records.at(i)).read();
        const std::pair<QString, QString> key{row.site, row.number};
        const auto found = groupOf.constFind(key);
        if (found == groupOf.cend() || row.number.isEmpty()) {
            groupOf.insert(key, groups.size());
            groups.append({row});
        } else if (layout.perNight) {
            groups[*found].append(row);
        } else {
            Booking twice = row;
            twice.problem = problemAt(row, QStringLiteral("予約番号 %1 は %2 行目にもあります。")
                                               .arg(row.number)
                                               .arg(groups.at(*found).first().line));
            groups.append({twice});
        }
    }
    for (const QList<Booking>& rows : std::as_const(groups))
        file.bookings << (layout.perNight ? mergeNights(rows) : rows.first());
    if (!layout.perNight) {
        for (Booking& booking : file.bookings) {
            if (booking.amount && layout.amountKind == AmountKind::PerNight &&
                booking.problem.isEmpty())
                *booking.amount = Currency::fromUnits(booking.amount->units() *
                                                      booking.checkIn.daysTo(booking.checkOut));
        }
    }
    return file;
}

} // namespace kvx
