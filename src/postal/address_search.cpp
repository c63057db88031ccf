#include "postal/address_search.h"

#include "zulcom/like_prefix.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

namespace kvx {

namespace {

AddressSearch search(const QString& condition) {
    AddressSearch result;
    const std::optional<Variant> count = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_POSTDIC WHERE ") + condition, u"RECNUM");
    if (!count)
        return result;
    const qint64 found = count->toInt64();
    if (found == 0) {
        result.outcome = AddressSearch::Outcome::NotFound;
        return result;
    }
    if (found > kMaxAddressEntries) {
        result.outcome = AddressSearch::Outcome::TooMany;
        return result;
    }
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_POSTDIC WHERE ") + condition +
                    QStringLiteral(" ORDER BY POSTNO"));
    if (!records)
        return result;
    // The count bounds what is listed, even should the table change in between.
    for (; !records->eof() && result.entries.size() < kMaxAddressEntries; records->moveNext())
        result.entries.append({fieldText(*records, u"POSTNO"), fieldText(*records, u"ADRS1"),
                               fieldText(*records, u"ADRS2"), fieldText(*records, u"ADRS3")});
    closeRecords(records);
    result.outcome =
        result.entries.isEmpty() ? AddressSearch::Outcome::NotFound : AddressSearch::Outcome::Found;
    return result;
}

QString withoutHyphens(QString text) {
    return text.remove(u'-');
}

// A code typed with the input method on comes in full width ("１００－０００５"); the
// dictionary holds half-width digits.
QString postalKey(const QString& typed) {
    QString key;
    for (QChar c : typed) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            key += QChar(u'0' + (u - 0xFF10));
        else if (u != u'-' && u != 0xFF0D && u != 0x2212 && u != 0x30FC)
            key += c;
    }
    return key;
}

} // namespace

AddressSearch SearchByPostNo(const QString& key) {
    return search(QStringLiteral("POSTNO LIKE ") + LikePrefixLiteral(postalKey(key), false) +
                  kLikeEscape);
}

AddressSearch SearchByAddress(const QString& adrs1, const QString& adrs2) {
    return search(QStringLiteral("ADRS1 LIKE ") + LikePrefixLiteral(withoutHyphens(adrs1), false) +
                  kLikeEscape + QStringLiteral(" AND ADRS2+ADRS3 LIKE ") +
                  LikePrefixLiteral(withoutHyphens(adrs2), false) + kLikeEscape);
}

QString HyphenatedPostNo(const QString& postNo) {
    return postNo.left(3) + u'-' + postNo.right(4);
}

QString AddressEntryText(const AddressEntry& entry) {
    return HyphenatedPostNo(entry.postNo) + u'　' + entry.adrs1 + u'　' + entry.adrs2 + entry.adrs3;
}

AddressSearch AddressQuery::search() const {
    return by == By::PostNo ? SearchByPostNo(postNo) : SearchByAddress(adrs1, adrs2);
}

QString AddressRest(const AddressEntry& entry) {
    return entry.adrs2 + entry.adrs3;
}

} // namespace kvx
