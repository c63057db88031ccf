// FR_PRNDMXXX DM印刷 — address postcards for the guests who accept direct mail. The clerk
// chooses a printer and the guests (all selected on opening); "印刷" fills one card per guest
// into one workbook, renders it in one run and sends it to that printer as one job, with a
// progress dialog that can cancel before anything is sent. With no printer installed the
// cards are kept as a PDF and the clerk is told where.
#pragma once

#include "reports/report_window.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace kvx {

class PostcardWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit PostcardWindow(QWidget* parent = nullptr);

protected:
    void print() override;

private:
    void loadGuests();
    void selectAll(bool selected);
    // 対象件数: the entries selected.
    void showCount();

    QComboBox* CB_PRINTERX;
    QListWidget* LS_DMUSERXX;
    QListWidget* LS_DMUSERHD;
    QLineEdit* TX_DMKENSUX;
};

} // namespace kvx
