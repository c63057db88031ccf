#include "reports/daily_sales_window.h"

#include "messages/message_box.h"
#include "reports/daily_sales.h"
#include "reports/print_progress_dialog.h"
#include "reports/report_settings.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>

namespace kvx {

FR_DAILYPRN::FR_DAILYPRN(QWidget* parent)
    : ReportWindow(QStringLiteral("FR_DAILYPRN"), QStringLiteral("日次売上集計表印刷"),
                   QStringLiteral("日次売上集計表印刷を行います。\r\n"
                                  "印刷を行うには日付を指定し、「印刷」ボタンを押下してください。"),
                   parent) {
    FM_DATEXXXX = new QLineEdit(this);
    FM_DATEXXXX->setObjectName(QStringLiteral("FM_DATEXXXX"));
    FM_DATEXXXX->setInputMask(QStringLiteral("9999/99/99"));
    FM_DATEXXXX->setFixedWidth(110);
    FM_DATEXXXX->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("日付"), FM_DATEXXXX);
    inputArea()->addLayout(form);
    finishLayout();
    setLastField(FM_DATEXXXX);
    FM_DATEXXXX->setFocus();
}

void FR_DAILYPRN::print() {
    const auto date = dailyDateFromText(FM_DATEXXXX->text());
    if (const QString* error = std::get_if<QString>(&date)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (const auto sheet = readDailySalesSheet(std::get<QDate>(date))) {
        PrintProgressDialog progress(this, QStringLiteral("PG_DAILYXX"),
                                     QStringLiteral("日次売上集計表の印刷データを作成しています…"));
        printReportSheet(kDailySalesTemplate, *sheet, {}, progress.progress());
    }
}

} // namespace kvx
