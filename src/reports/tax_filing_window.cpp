#include "reports/tax_filing_window.h"

#include "messages/message_box.h"
#include "reports/report_settings.h"
#include "reports/tax_filing.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace kvx {

TaxFilingWindow::TaxFilingWindow(QWidget* parent)
    : ReportWindow(QStringLiteral("FR_ZEISINKK"), QStringLiteral("宿泊税・入湯税申告集計表印刷"),
                   QStringLiteral("チェックアウト日が対象年月の利用を集計します。\r\n"
                                  "税目と年月を指定し、「印刷」ボタンを押下してください。"),
                   parent),
      FM_MONTHXXX(new QLineEdit(this)),
      OP_SYUKUZEI(new QRadioButton(QStringLiteral("宿泊税"), this)),
      OP_NYUTOZEI(new QRadioButton(QStringLiteral("入湯税"), this)) {
    FM_MONTHXXX->setObjectName(QStringLiteral("FM_MONTHXXX"));
    FM_MONTHXXX->setInputMask(QStringLiteral("9999/99"));
    FM_MONTHXXX->setFixedWidth(90);
    FM_MONTHXXX->setText(QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy/MM")));
    OP_SYUKUZEI->setObjectName(QStringLiteral("OP_SYUKUZEI"));
    OP_NYUTOZEI->setObjectName(QStringLiteral("OP_NYUTOZEI"));
    OP_SYUKUZEI->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(OP_SYUKUZEI);
    kinds->addWidget(OP_NYUTOZEI);
    kinds->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("税目"), kinds);
    form->addRow(QStringLiteral("対象年月"), FM_MONTHXXX);
    inputArea()->addLayout(form);
    finishLayout();
    setLastField(FM_MONTHXXX);
    FM_MONTHXXX->setFocus();
}

void TaxFilingWindow::print() {
    const auto month = filingMonthFromText(FM_MONTHXXX->text());
    if (const QString* error = std::get_if<QString>(&month)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const bool lodging = OP_SYUKUZEI->isChecked();
    const std::optional<TaxFiling> filing = lodging ? ReadLodgingTaxFiling(std::get<QDate>(month))
                                                    : ReadBathTaxFiling(std::get<QDate>(month));
    if (filing)
        printReportSheet(lodging ? kLodgingTaxFilingTemplate : kBathTaxFilingTemplate,
                         TaxFilingSheet(*filing), {});
}

} // namespace kvx
