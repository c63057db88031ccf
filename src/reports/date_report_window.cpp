/*
 * A report window with one date field, set to today, whose print checks the text and passes the
 * date to the subclass's printDate.
 */
#include "reports/date_report_window.h"

#include "messages/message_box.h"
#include "reports/daily_sales.h"

#include <QFormLayout>
#include <QLineEdit>

namespace kvx {

DateReportWindow::DateReportWindow(const QString& name, const QString& caption,
                                   const QString& message, QWidget* parent)
    : ReportWindow(name, caption, message, parent), FM_DATEXXXX(new QLineEdit(this)) {
    FM_DATEXXXX->setObjectName(QStringLiteral("FM_DATEXXXX"));
    // The mask allows only digits in the yyyy/MM/dd shape, so an impossible date can still be
    // entered; print catches it.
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

void DateReportWindow::print() {
    const auto date = dailyDateFromText(FM_DATEXXXX->text());
    // An invalid date shows its message, and nothing is printed.
    if (const QString* error = std::get_if<QString>(&date)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    printDate(std::get<QDate>(date));
}

} // namespace kvx
