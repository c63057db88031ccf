#include "reports/report_settings.h"

#include "zulcom/app_folder.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

namespace kvx {

QString reportTemplatePath(const QString& fileName) {
    const QString folder = SystemSettings.REPORT_PATH.trimmed().isEmpty()
                               ? appFolder()
                               : withTrailingSeparator(SystemSettings.REPORT_PATH);
    return folder + fileName;
}

} // namespace kvx
