#include "reports/report_settings.h"

#include "zulcom/app_folder.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

namespace kvx {

std::optional<ReportTaxRates> readReportTaxRates() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!records)
        return std::nullopt;
    const double rate = records->eof() ? 0 : records->value(u"SYOHIZEI").toDouble();
    closeRecords(records);
    const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings();
    if (!invoice)
        return std::nullopt;
    return ReportTaxRates{rate, invoice->reducedRate.toDouble()};
}

QString reportTemplatePath(const QString& fileName) {
    const QString folder = SystemSettings.REPORT_PATH.trimmed().isEmpty()
                               ? appFolder()
                               : withTrailingSeparator(SystemSettings.REPORT_PATH);
    return folder + fileName;
}

} // namespace kvx
