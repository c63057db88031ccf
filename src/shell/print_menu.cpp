#include "print_menu.h"

#include "baths/bath_log_window.h"
#include "journal/journal_export_window.h"
#include "menu_buttons.h"
#include "register/register_print_window.h"
#include "reports/cashup_window.h"
#include "reports/daily_sales_window.h"
#include "reports/postcard_window.h"
#include "reports/sales_summary_window.h"
#include "reports/tax_filing_window.h"
#include "schedule/day_sheet_window.h"
#include "stats/stats_window.h"
#include "stays/receipt_register_window.h"

#include <QPushButton>

namespace kvx {

PrintMenu::PrintMenu(QWidget* parent)
    : SubMenu(QStringLiteral("FR_DMPRINTX"), QStringLiteral("帳票印刷メニュー"),
              {QStringLiteral("DM印刷"), QStringLiteral("日次売上集計表印刷"),
               QStringLiteral("売上集計表印刷（期間指定）"), QStringLiteral("領収書発行控え"),
               QStringLiteral("宿泊税・入湯税申告集計表"), QStringLiteral("宿泊者名簿印刷"),
               QStringLiteral("精算表印刷"), QStringLiteral("調理場連絡表印刷"),
               QStringLiteral("到着・出発一覧印刷"), QStringLiteral("営業統計"),
               QStringLiteral("仕訳出力"), QStringLiteral("浴槽の衛生管理記録"),
               QStringLiteral("前画面に戻る")},
              parent) {
    void (*const windows[])(QWidget*) = {
        openMenuWindow<PostcardWindow>, openMenuWindow<DailySalesWindow>,
        openMenuWindow<SalesSummaryWindow>, openMenuWindow<ReceiptRegisterWindow>,
        openMenuWindow<TaxFilingWindow>, openMenuWindow<RegisterPrintWindow>,
        openMenuWindow<CashUpWindow>, openMenuWindow<KitchenSheetWindow>,
        openMenuWindow<ArrivalsSheetWindow>, openMenuWindow<StatsWindow>,
        openMenuWindow<JournalExportWindow>,
        // The daily bath entries sit with the daily sheets the clerk opens here, and end in
        // the month's printout for the health centre.
        openMenuWindow<BathLogWindow>};
    for (int i = 0; i < int(std::size(windows)); ++i)
        connect(menuButton(i), &QPushButton::clicked, this,
                [this, open = windows[i]] { open(this); });
}

} // namespace kvx
