#include "reports/daily_sales_window.h"

#include "messages/message_box.h"
#include "reports/daily_sales.h"
#include "reports/report_settings.h"
#include "zulcom/invoice_settings.h"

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
    FM_DATEXXXX->setFocus();
}

void FR_DAILYPRN::print() {
    const auto date = dailyDateFromText(FM_DATEXXXX->text());
    if (const QString* error = std::get_if<QString>(&date)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const auto rate = ReadTaxRates();
    const auto lines = rate ? readDailyLines(std::get<QDate>(date)) : std::nullopt;
    if (!lines)
        return;
    if (lines->isEmpty()) {
        showMessage(QStringLiteral("印刷するデータが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    if (const auto sheet = dailySalesSheet(std::get<QDate>(date), *lines, *rate))
        printReportSheet(kDailySalesTemplate, *sheet, {});
}

} // namespace kvx
