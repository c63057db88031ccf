// The base of the print windows of one date: the date box FM_DATEXXXX, preset to today as
// yyyy/mm/dd and the window's last field, so Enter in it prints as "印刷" does. A text that is
// no date is told ("日付指定が不正か未入力です。") and nothing is printed.
#pragma once

#include "reports/report_window.h"

#include <QDate>

class QLineEdit;

namespace kvx {

class DateReportWindow : public ReportWindow {
    Q_OBJECT
protected:
    DateReportWindow(const QString& name, const QString& caption, const QString& message,
                     QWidget* parent);

    // Prints the report of the date the box holds.
    virtual void printDate(QDate date) = 0;

private:
    void print() final;

    QLineEdit* FM_DATEXXXX;
};

} // namespace kvx
