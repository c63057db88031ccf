// Every window on the two small screens of a front desk, 1280×800 and 1366×768, with a task bar
// of 48 pixels and a title bar and frame of 34 and 8: each must fit whole at its smallest (a
// window shown maximised) or its own size (a dialog), and show its grids' first rows and every
// column without a scroll bar at that size; and it opens with the cursor in its first field.
#include "baths/bath_log_window.h"
#include "baths/bath_window.h"
#include "bookings/booking_import_window.h"
#include "forms/password_dialog.h"
#include "forms/printer_choice.h"
#include "grid/grid.h"
#include "guests/guest_search_window.h"
#include "guests/guest_window.h"
#include "journal/journal_export_window.h"
#include "masters/charge_item_window.h"
#include "masters/environment_window.h"
#include "masters/holiday_window.h"
#include "masters/inn_profile_window.h"
#include "masters/lodging_tax_window.h"
#include "masters/meal_place_window.h"
#include "masters/payment_method_window.h"
#include "masters/room_window.h"
#include "masters/staff_window.h"
#include "masters/usage_class_window.h"
#include "postal/address_lookup_window.h"
#include "refusals/refusal_window.h"
#include "register/allergy_dialog.h"
#include "register/register_print_window.h"
#include "register/register_window.h"
#include "reports/cashup_window.h"
#include "reports/daily_sales_window.h"
#include "reports/postcard_window.h"
#include "reports/sales_summary_window.h"
#include "reports/tax_filing_window.h"
#include "rooms/room_rack_window.h"
#include "rooms/room_status_window.h"
#include "schedule/calendar_window.h"
#include "schedule/day_sheet_window.h"
#include "schedule/month_picker_window.h"
#include "shell/login_window.h"
#include "shell/master_menu.h"
#include "shell/print_menu.h"
#include "shell/restore_window.h"
#include "shell/ui/shell_fixture.h"
#include "stats/stats_window.h"
#include "stays/receipt_dialog.h"
#include "stays/receipt_register_window.h"
#include "stays/stay_list_window.h"
#include "stays/stay_window.h"
#include "support/key_input.h"

#include <QApplication>
#include <QScrollBar>
#include <functional>
#include <memory>

namespace kvx {
namespace {

constexpr int kTaskBar = 48;
constexpr QSize kFrame(8, 34);
const QSize kScreens[] = {{1280, 800}, {1366, 768}};

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* firstField; // the object that has the focus at opening
    // Every grid column in sight; the charge items' twelve month columns may scroll, their
    // first columns in sight.
    bool allColumns = true;
};

class WindowFitTest : public test::ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        m_db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, TELNO) VALUES ('000001', '山田', '03')"_qs);
        m_db.exec(u"INSERT INTO T_KVX_RIYOU (ID, KBN, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, "
                  "SOKYAKU) VALUES ('000001', '0', #2026/12/12#, 1, #2026/12/13#, 2, 0, 0)"_qs);
    }
};

QString focusName(QDialog& window) {
    QWidget* focus = QApplication::focusWidget();
    // A cell editor or a combo box's line edit counts as its control.
    while (focus && focus->objectName().isEmpty() && focus->parentWidget() &&
           focus->parentWidget() != &window)
        focus = focus->parentWidget();
    return focus && focus->window() == &window ? focus->objectName() : QString();
}

TEST_F(WindowFitTest, EveryWindowFitsBothScreensShowsItsFirstContentAndOpensOnItsFirstField) {
    const StayKey stay{u"000001"_qs, QDate(2026, 12, 12), QDate(2026, 12, 13)};
    const WindowCase windows[] = {
        {"LoginWindow", [] { return std::make_unique<LoginWindow>(); }, "TX_USERIDXX"},
        {"MasterMenu", [] { return std::make_unique<MasterMenu>(); }, "BT_MENUXXXX_0"},
        {"PrintMenu", [] { return std::make_unique<PrintMenu>(); }, "BT_MENUXXXX_0"},
        {"RestoreWindow", [] { return std::make_unique<RestoreWindow>(false); }, "LS_DATALIST"},
        {"CalendarWindow", [] { return std::make_unique<CalendarWindow>(); }, "SP_CALENDAR"},
        {"MonthPickerWindow", [] { return std::make_unique<MonthPickerWindow>(); }, "FM_YEARXXXX"},
        {"RoomRackWindow", [] { return std::make_unique<RoomRackWindow>(QDate(2026, 12, 12)); },
         "SP_HEYAWARI"},
        {"RoomStatusWindow",
         [] {
             return std::make_unique<RoomStatusWindow>(u"萩の間"_qs, QDate(2026, 12, 12),
                                                       RoomStatus::Clean);
         },
         "LS_STATUSXX"},
        {"StayListWindow", [] { return std::make_unique<StayListWindow>(QDate(2026, 12, 12)); },
         "SP_RIYOLIST"},
        {"StayWindow new",
         [] {
             return std::make_unique<StayWindow>(std::nullopt, RecordMode::New,
                                                 QDate(2026, 12, 12));
         },
         "SP_RIYOINFX"},
        {"StayWindow edit",
         [stay] {
             return std::make_unique<StayWindow>(stay, RecordMode::Edit, QDate(2026, 12, 12));
         },
         "SP_RIYOINFX"},
        {"ReceiptIssueDialog",
         [] {
             return std::make_unique<ReceiptIssueDialog>(QList<int>{1, 2}, QList<PaymentMethod>{});
         },
         "LS_RYOSYUNO"},
        {"ReceiptRegisterWindow", [] { return std::make_unique<ReceiptRegisterWindow>(); },
         "TX_FROMDATE"},
        {"GuestSearchWindow", [] { return std::make_unique<GuestSearchWindow>(); }, "TX_USRSIMEI"},
        {"GuestWindow", [] { return std::make_unique<GuestWindow>(RecordMode::New, QString()); },
         "TX_USERNAME_0"},
        {"AddressLookupWindow",
         [] {
             return std::make_unique<AddressLookupWindow>(
                 AddressQuery{AddressQuery::By::Address, {}, u"東京都"_qs, {}});
         },
         "TX_USRADRS1"},
        {"RegisterWindow", [stay] { return std::make_unique<RegisterWindow>(stay); },
         "TX_SIMEI1XX"},
        {"AllergyDialog",
         [stay] {
             return std::make_unique<AllergyDialog>(stay, RegisterPerson{}, PersonAllergy{});
         },
         "CK_ARERU_01"},
        {"RegisterPrintWindow", [] { return std::make_unique<RegisterPrintWindow>(); },
         "FM_DATEFROM"},
        {"RefusalWindow", [] { return std::make_unique<RefusalWindow>(); }, "TX_KYOHIBI"},
        {"BathLogWindow", [] { return std::make_unique<BathLogWindow>(); }, "CB_YOKUSOXX"},
        {"BathWindow", [] { return std::make_unique<BathWindow>(); }, "SP_YOKUSOXX"},
        {"ChargeItemWindow", [] { return std::make_unique<ChargeItemWindow>(); }, "SP_RIYOXXXX",
         false},
        {"EnvironmentWindow", [] { return std::make_unique<EnvironmentWindow>(); }, "SP_ENVXXXXX"},
        {"HolidayWindow", [] { return std::make_unique<HolidayWindow>(); }, "CB_NENDOXXX"},
        {"InnProfileWindow", [] { return std::make_unique<InnProfileWindow>(); }, "TX_USERNAME"},
        {"LodgingTaxWindow", [] { return std::make_unique<LodgingTaxWindow>(); }, "SP_SYUKUZEI"},
        {"PaymentMethodWindow", [] { return std::make_unique<PaymentMethodWindow>(); },
         "SP_SIHARAIX"},
        {"MealPlaceWindow", [] { return std::make_unique<MealPlaceWindow>(); }, "SP_SYOKUBAX"},
        {"RoomWindow", [] { return std::make_unique<RoomWindow>(); }, "SP_ROOMXXXX"},
        {"StaffWindow", [] { return std::make_unique<StaffWindow>(); }, "SP_SYAINXXX"},
        {"UsageClassWindow", [] { return std::make_unique<UsageClassWindow>(); }, "SP_SOKYAKUX"},
        {"CashUpWindow", [] { return std::make_unique<CashUpWindow>(); }, "FM_DATEXXXX"},
        {"KitchenSheetWindow", [] { return std::make_unique<KitchenSheetWindow>(); },
         "FM_DATEXXXX"},
        {"ArrivalsSheetWindow", [] { return std::make_unique<ArrivalsSheetWindow>(); },
         "FM_DATEXXXX"},
        {"DailySalesWindow", [] { return std::make_unique<DailySalesWindow>(); }, "FM_DATEXXXX"},
        {"PostcardWindow", [] { return std::make_unique<PostcardWindow>(); }, "BT_PRINTXXX"},
        {"SalesSummaryWindow", [] { return std::make_unique<SalesSummaryWindow>(); },
         "SP_STARTYMX"},
        {"TaxFilingWindow", [] { return std::make_unique<TaxFilingWindow>(); }, "FM_MONTHXXX"},
        {"StatsWindow", [] { return std::make_unique<StatsWindow>(2026); }, "SP_EIGYOTOK"},
        {"JournalExportWindow", [] { return std::make_unique<JournalExportWindow>(); },
         "FM_DATEFROM"},
        {"BookingImportWindow", [] { return std::make_unique<BookingImportWindow>(); },
         "CB_LAYOUTXX"},
        {"PasswordDialog",
         [] {
             return std::make_unique<PasswordDialog>(PasswordDialog::Mode::OwnPassword,
                                                     u"sffjjbor"_qs);
         },
         "TX_PASSWORD"},
        {"PrinterChoiceDialog", [] { return std::make_unique<PrinterChoiceDialog>(); },
         "CB_PRINTERX"},
    };
    for (const WindowCase& w : windows) {
        std::unique_ptr<QDialog> window = w.make();
        ASSERT_TRUE(test::waitForActive(*window)) << w.name;
        const bool maximised = window->windowState() & Qt::WindowMaximized;
        EXPECT_EQ(focusName(*window), QString::fromLatin1(w.firstField)) << w.name;
        for (const QSize screen : kScreens) {
            const QSize room = screen - QSize(0, kTaskBar) - kFrame;
            const QSize needed = (maximised ? window->minimumSizeHint() : window->size())
                                     .expandedTo(window->minimumSize());
            EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
                << w.name << " needs " << needed.width() << "x" << needed.height() << " on "
                << screen.width() << "x" << screen.height();
            window->setWindowState(Qt::WindowNoState);
            window->resize(maximised ? room : window->size().boundedTo(room));
            QApplication::processEvents();
            for (Grid* grid : window->findChildren<Grid*>()) {
                if (!grid->isVisible())
                    continue;
                EXPECT_EQ(w.allColumns ? grid->horizontalScrollBar()->maximum()
                                       : grid->horizontalScrollBar()->value(),
                          0)
                    << w.name << " " << grid->objectName().toStdString() << " on "
                    << screen.width();
                EXPECT_EQ(grid->verticalScrollBar()->value(), 0)
                    << w.name << " " << grid->objectName().toStdString();
            }
        }
        window->hide();
    }
}

} // namespace
} // namespace kvx
