#include "bookings/booking_import.h"

#include "bookings/booking_lines.h"
#include "bookings/guest_match.h"
#include "guests/guest_record.h"
#include "guests/kana_forms.h"
#include "register/passport_images.h"
#include "stays/stay_model.h"
#include "zulcom/fault_point.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/text_helpers.h"

#include <QSet>

namespace kvx {

namespace {

constexpr int kNameBytes = 30;    // each name of the guest record
constexpr int kAddressBytes = 50; // each address line
constexpr int kArrivalChars = 50; // 入込, the site

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString stayText(const StayKey& key) {
    return QStringLiteral("%1 %2〜%3")
        .arg(key.guestId, dateText(key.checkIn), dateText(key.checkOut));
}

std::optional<bool> stayStored(const StayKey& key) {
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_RIYOU WHERE") + StayCondition(key),
        u"RECNUM");
    if (!count)
        return std::nullopt;
    return NullToDefault(*count).toInt64() > 0;
}

// Family and given name: split at the first blank, as the sites write them.
std::pair<QString, QString> splitName(const QString& name) {
    const QString text = name.trimmed();
    const qsizetype blank =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) - text.begin();
    if (blank >= text.size())
        return {text, {}};
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

// The longest start of `text` within `bytes` bytes of the ANSI code page.
qsizetype fittingLength(const QString& text, int bytes) {
    qsizetype length = 0;
    while (length < text.size() && AnsiByteLength(text.left(length + 1)) <= bytes)
        ++length;
    return length;
}

// Prefecture, then the rest over the two address lines of the guest record.
void fillAddress(StayHeader& h, const QString& address) {
    QString rest = address.trimmed();
    for (const QString& prefecture : Prefectures()) {
        if (rest.startsWith(prefecture)) {
            h.address1 = prefecture;
            rest = rest.mid(prefecture.size()).trimmed();
            break;
        }
    }
    const qsizetype first = fittingLength(rest, kAddressBytes);
    h.address2 = rest.left(first);
    h.address3 = rest.mid(first).trimmed();
}

// The katakana reading as the guest record holds it: full width.
QString fullWidthReading(const QString& reading) {
    return KanaForms(reading.normalized(QString::NormalizationForm_KC).trimmed()).first();
}

StayEntry newStayEntry(const Booking& b, const BookingLayout& layout, const QString& guestId) {
    StayEntry entry;
    StayHeader& h = entry.header;
    h.guestId = guestId;
    h.repeatGuest = !guestId.isEmpty();
    std::tie(h.surname, h.givenName) = splitName(b.name);
    h.telephone = b.telephone;
    h.usageClassId = layout.usageClassId;
    h.arrival = b.site.left(kArrivalChars);
    if (guestId.isEmpty()) {
        h.reading = fullWidthReading(b.reading);
        h.postNo = b.postNo;
        fillAddress(h, b.address);
    }
    entry.headerEdited = true;
    return entry;
}

void setStayFacts(StayEntry& entry, const Booking& b) {
    entry.header.checkIn = dateText(b.checkIn);
    entry.header.checkOut = dateText(b.checkOut);
    entry.header.adults = QString::number(b.adults);
    entry.header.children = QString::number(b.children);
    entry.headerEdited = true;
}

class Previewer {
public:
    Previewer(const BookingLayout& layout, GuestMatcher matcher,
              QHash<BookingKey, ImportedBooking> imported)
        : m_layout(layout), m_lines(layout), m_matcher(std::move(matcher)),
          m_imported(std::move(imported)) {}

    // nullopt when the database could not be read.
    std::optional<ImportRow> preview(const Booking& b, int index) {
        ImportRow row;
        row.booking = b;
        if (!b.problem.isEmpty())
            return refuse(row, b.problem);
        if (b.site.isEmpty())
            return refuse(row, QStringLiteral("%1行目 サイト: 空です。").arg(b.line));
        const BookingKey key{b.site, b.number};
        if (m_seen.contains(key))
            return refuse(row, QStringLiteral("同じ予約がこのファイルの前の行にあります。"));
        m_seen.insert(key);
        const std::optional<ImportedBooking> previous =
            m_imported.contains(key) ? std::optional(m_imported.value(key)) : std::nullopt;
        row.record = previous.value_or(ImportedBooking{b.site, b.number, {}, false, {}, {}, {}});
        if (b.state == BookingState::Cancelled)
            return cancel(row, previous);
        if (!previous || previous->cancelled)
            return add(row, index);
        return change(row, *previous);
    }

private:
    static ImportRow refuse(ImportRow& row, const QString& why) {
        row.action = ImportAction::Refused;
        row.detail = why;
        row.entry.reset();
        return row;
    }

    std::optional<ImportRow> cancel(ImportRow& row,
                                    const std::optional<ImportedBooking>& previous) {
        if (!previous || previous->cancelled) {
            row.action = ImportAction::Unchanged;
            row.detail = previous ? QStringLiteral("取消済み")
                                  : QStringLiteral("取り込まれていない予約の取消です。");
            return row;
        }
        row.action = ImportAction::Cancel;
        row.record.cancelled = true;
        row.record.stay.reset();
        row.record.lines.clear();
        if (!previous->stay) {
            row.detail = QStringLiteral("利用データはありません。");
            return row;
        }
        const std::optional<bool> stored = stayStored(*previous->stay);
        if (!stored)
            return std::nullopt;
        if (!*stored) {
            row.detail = QStringLiteral("利用データ %1 は既に削除されています。")
                             .arg(stayText(*previous->stay));
            return row;
        }
        const std::optional<StayModel> model = LoadStayModel(*previous->stay);
        if (!model)
            return std::nullopt;
        if (!model->issued.isEmpty())
            return refuse(row,
                          QStringLiteral("利用データ %1 は領収書を発行済みのため削除できません。")
                              .arg(stayText(*previous->stay)));
        row.stored = previous->stay;
        row.detail = QStringLiteral("利用データ %1 を削除します。").arg(stayText(*previous->stay));
        return row;
    }

    // The lines of the booking into the row's record; false with the row refused.
    std::optional<bool> takeLines(ImportRow& row) {
        const std::optional<BookingLines> lines = m_lines.linesOf(row.booking);
        if (!lines)
            return std::nullopt;
        if (!lines->problem.isEmpty()) {
            refuse(row, lines->problem);
            return false;
        }
        row.record.lines = lines->lines;
        row.record.facts = FactsOf(row.booking);
        row.record.note = row.booking.note;
        return true;
    }

    // The stay's checks of the window, and the limits of the guest record for a new guest.
    bool checked(ImportRow& row) {
        const StayHeader& h = row.entry->header;
        QString problem = StayInputProblem(*row.entry);
        if (problem.isEmpty() && h.guestId.isEmpty() &&
            (AnsiByteLength(h.surname) > kNameBytes || AnsiByteLength(h.givenName) > kNameBytes))
            problem = QStringLiteral("氏名が長すぎます（姓・名それぞれ全角15文字以内）。");
        if (problem.isEmpty())
            return true;
        refuse(row, problem);
        return false;
    }

    std::optional<ImportRow> add(ImportRow& row, int index) {
        const std::optional<bool> made = takeLines(row);
        if (!made)
            return std::nullopt;
        if (!*made)
            return row;
        const Booking& b = row.booking;
        const GuestMatch guest = m_matcher.match(b, index);
        row.entry = newStayEntry(b, m_layout, guest.guestId);
        setStayFacts(*row.entry, b);
        ReplaceImportedLines(row.entry->lines, {}, row.record.lines);
        row.entry->linesEdited.fill(true);
        row.sameNewGuestAs = guest.sameNewAs;
        row.mail = guest.guestId.isEmpty() ? b.mail : QString();
        if (!checked(row))
            return row;
        // A stay of the same guest on the same dates is one already entered by hand, or
        // another booking of this file.
        const QString guestKey =
            !guest.guestId.isEmpty()
                ? guest.guestId
                : QStringLiteral("#%1").arg(guest.sameNewAs >= 0 ? guest.sameNewAs : index);
        const QString planned = guestKey + dateText(b.checkIn) + dateText(b.checkOut);
        if (m_plannedStays.contains(planned))
            return refuse(row, QStringLiteral("同じ顧客・同じ日付の予約がこのファイルの前の行に"
                                              "あります。"));
        if (!guest.guestId.isEmpty()) {
            const std::optional<bool> exists = stayStored({guest.guestId, b.checkIn, b.checkOut});
            if (!exists)
                return std::nullopt;
            if (*exists)
                return refuse(row, QStringLiteral("%1 の同じ日付の利用データが既にあります。")
                                       .arg(guest.description));
        }
        m_plannedStays.insert(planned);
        row.action = ImportAction::New;
        row.detail = guest.description;
        return row;
    }

    std::optional<ImportRow> change(ImportRow& row, const ImportedBooking& previous) {
        const std::optional<bool> made = takeLines(row);
        if (!made)
            return std::nullopt;
        if (!*made)
            return row;
        if (row.record.facts == previous.facts) {
            row.action = ImportAction::Unchanged;
            row.detail.clear();
            return row;
        }
        const QString changes = FactChanges(previous.facts, row.record.facts);
        const std::optional<bool> stored =
            previous.stay ? stayStored(*previous.stay) : std::optional<bool>(false);
        if (!stored)
            return std::nullopt;
        if (!*stored)
            return refuse(
                row, QStringLiteral("%1: 取り込んだ利用データが削除されています。").arg(changes));
        const std::optional<StayModel> model = LoadStayModel(*previous.stay);
        if (!model)
            return std::nullopt;
        if (!model->issued.isEmpty())
            return refuse(
                row, QStringLiteral("%1: 利用データ %2 は領収書を発行済みのため変更できません。")
                         .arg(changes, stayText(*previous.stay)));
        StayEntry entry;
        entry.header = model->header;
        entry.lines = model->lines;
        setStayFacts(entry, row.booking);
        if (row.record.lines != previous.lines) {
            if (!ReplaceImportedLines(entry.lines, previous.lines, row.record.lines))
                return refuse(row, QStringLiteral("%1: 取り込んだ明細が利用明細入力で変更されている"
                                                  "ため変更できません。")
                                       .arg(changes));
            entry.linesEdited.fill(true);
        }
        row.entry = entry;
        if (!checked(row))
            return row;
        const StayKey moved{previous.stay->guestId, row.booking.checkIn, row.booking.checkOut};
        if (!(moved == *previous.stay)) {
            const std::optional<bool> taken = stayStored(moved);
            if (!taken)
                return std::nullopt;
            if (*taken)
                return refuse(row, QStringLiteral("%1: 日付を移せません（同じ顧客の利用データ %2 "
                                                  "があります）。")
                                       .arg(changes, stayText(moved)));
        }
        row.action = ImportAction::Change;
        row.stored = previous.stay;
        row.detail = changes;
        return row;
    }

    const BookingLayout& m_layout;
    BookingLineMaker m_lines;
    GuestMatcher m_matcher;
    QHash<BookingKey, ImportedBooking> m_imported;
    QSet<BookingKey> m_seen;
    QSet<QString> m_plannedStays;
};

bool storeNewGuestMail(SaveTransaction& transaction, const QString& guestId, const QString& mail) {
    if (mail.trimmed().isEmpty())
        return true;
    return transaction.exec(QStringLiteral("UPDATE T_KVX_USER SET MAILADR1 = ") +
                            ToSqlLiteral(mail.trimmed().left(100)) +
                            QStringLiteral(" WHERE ID = ") + ToSqlLiteral(guestId));
}

} // namespace

QString ImportActionText(ImportAction action) {
    switch (action) {
    case ImportAction::New:
        return QStringLiteral("新規");
    case ImportAction::Change:
        return QStringLiteral("変更");
    case ImportAction::Cancel:
        return QStringLiteral("取消");
    case ImportAction::Unchanged:
        return QStringLiteral("変更なし");
    case ImportAction::Refused:
        return QStringLiteral("不可");
    }
    return {};
}

std::optional<QList<ImportRow>> PreviewImport(const QList<Booking>& bookings,
                                              const BookingLayout& layout) {
    std::optional<GuestMatcher> matcher = GuestMatcher::load();
    if (!matcher)
        return std::nullopt;
    std::optional<QHash<BookingKey, ImportedBooking>> imported = ReadImportedBookings();
    if (!imported)
        return std::nullopt;
    Previewer previewer(layout, std::move(*matcher), std::move(*imported));
    QList<ImportRow> rows;
    for (qsizetype i = 0; i < bookings.size(); ++i) {
        std::optional<ImportRow> row = previewer.preview(bookings[i], int(i));
        if (!row)
            return std::nullopt;
        rows << *row;
    }
    return rows;
}

bool HasImportWrites(const QList<ImportRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ImportRow& row) {
        return row.action == ImportAction::New || row.action == ImportAction::Change ||
               row.action == ImportAction::Cancel;
    });
}

ImportWrite ApplyImport(const QList<ImportRow>& shown, const BookingLayout& layout) {
    FaultPoint("import-shown");
    SaveTransaction transaction;
    if (!transaction.begin())
        return {};
    // Read as the largest of the table: on the server that takes T_KVX_YOYAKUSAKI for this
    // transaction, so that another terminal's import waits here until this one is decided (on
    // the PC the file's write lock of the transaction does the same).
    if (!QueryFirstValue(QStringLiteral("SELECT MAX(UPDDATE) AS LAST FROM T_KVX_YOYAKUSAKI"),
                         u"LAST"))
        return {};
    QList<Booking> bookings;
    bookings.reserve(shown.size());
    for (const ImportRow& row : shown)
        bookings << row.booking;
    std::optional<QList<ImportRow>> rows = PreviewImport(bookings, layout);
    if (!rows)
        return {};
    if (!SameImportRows(*rows, shown)) {
        transaction.rollback();
        return {ImportWrite::Outcome::ChangedMeanwhile, 0, std::move(*rows)};
    }
    QHash<int, QString> newGuests; // row index → the guest it created
    QStringList images;
    int written = 0;
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const ImportRow& row = rows->at(i);
        ImportedBooking record = row.record;
        switch (row.action) {
        case ImportAction::New:
        case ImportAction::Change: {
            StayEntry entry = *row.entry;
            // The guest an earlier row of this import created (none when that row was refused).
            if (const QString guest = newGuests.value(row.sameNewGuestAs); !guest.isEmpty()) {
                entry.header.guestId = guest;
                entry.header.repeatGuest = true;
            }
            const std::optional<StayKey> key = WriteStayRecord(
                transaction, entry, row.action == ImportAction::Change ? row.stored : std::nullopt);
            if (!key)
                return {};
            if (entry.header.guestId.isEmpty()) {
                newGuests.insert(int(i), key->guestId);
                if (!storeNewGuestMail(transaction, key->guestId, row.mail))
                    return {};
            }
            record.stay = key;
            break;
        }
        case ImportAction::Cancel:
            if (row.stored) {
                const std::optional<RegisterRemoval> removal =
                    DeleteStayWithin(transaction, *row.stored);
                if (!removal)
                    return {};
                images << removal->images;
            }
            break;
        case ImportAction::Unchanged:
        case ImportAction::Refused:
            continue;
        }
        if (!StoreImportedBooking(transaction, record))
            return {};
        ++written;
    }
    FaultPoint("import-written");
    if (!transaction.commit())
        return {};
    RemovePassportImages(images);
    return {ImportWrite::Outcome::Written, written, {}};
}

QString ImportRowText(const ImportRow& row) {
    const Booking& b = row.booking;
    const QString dates = b.checkIn.isValid() && b.checkOut.isValid()
                              ? dateText(b.checkIn) + u'-' + dateText(b.checkOut)
                              : QString();
    return QStringList{QStringLiteral("%1行目").arg(b.line),
                       ImportActionText(row.action),
                       b.site,
                       b.number,
                       b.name,
                       dates,
                       row.detail}
        .join(u'\t');
}

bool SameImportRows(const QList<ImportRow>& a, const QList<ImportRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ImportRow& x, const ImportRow& y) {
                          return ImportRowText(x) == ImportRowText(y);
                      });
}

} // namespace kvx
