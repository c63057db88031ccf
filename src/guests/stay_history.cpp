#include "guests/stay_history.h"

#include "billing/stay_bills.h"
#include "values/jet_date.h"
#include "zulcom/query_helpers.h"

namespace kvx {

bool ReadStayHistory(const QString& guestId, QList<StayHistoryRow>& rows) {
    rows.clear();
    const std::optional<BillMasters> masters = ReadBillMasters();
    const std::optional<QList<StayBills>> stays =
        masters
            ? ReadStayBills(*masters, QStringLiteral("T_KVX_RIYOU.ID = ") + ToSqlLiteral(guestId),
                            QStringLiteral("ID = ") + ToSqlLiteral(guestId),
                            QStringLiteral("T_KVX_RIYOU.CKIDATE DESC"))
            : std::nullopt;
    if (!stays)
        return false;
    for (const StayBills& stay : *stays) {
        rows.append({makeDateTime(stay.checkIn), makeDateTime(stay.checkOut), stay.adults,
                     stay.children, stay.totals.charges, stay.totals.tax, stay.totals.grandTotal,
                     stay.totals.lodgingTax});
    }
    return true;
}

} // namespace kvx
