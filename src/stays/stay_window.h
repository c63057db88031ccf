// FR_RIYOMEIS 利用明細入力 — one stay of one guest: the header (guest, dates, party, usage
// class, room, staff, transport, pick-up), the five receipt addressees and the charge lines
// in four grids, with live totals. Its caller names the stay (none for a new one), the mode
// and the working date, whose month chooses the items offered.
#pragma once

#include "billing/bill_masters.h"
#include "forms/function_key_form.h"
#include "forms/record_mode.h"
#include "keys/stay_key.h"
#include "stays/receipt_totals_panel.h"
#include "stays/stay_header.h"
#include "stays/stay_model.h"
#include "stays/stay_totals.h"

#include <QDate>
#include <array>
#include <optional>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace kvx {

class ChargeLineGrid;
class Grid;
class StayGuestAddress;
class StayHeaderGrid;

class StayWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kClearKey = 0;
    static constexpr int kSaveKey = 4;
    static constexpr int kRegisterKey = 5;
    static constexpr int kReissueKey = 6;
    static constexpr int kPrintKey = 7;
    static constexpr int kRepeatKey = 8;
    static constexpr int kMealsKey = 9;

    // `stay` is ignored in new mode; a working date that is not valid means today.
    StayWindow(std::optional<StayKey> stay, RecordMode mode, QDate workDate,
               QWidget* parent = nullptr);

    Grid* headerGrid() const { return SP_RIYOINFX; }
    Grid* lineGrid(int index) const { return SP_SYUKUHAK.at(index); }
    QLineEdit* addressee(int index) const { return TX_RYOSYUNM.at(index); }
    QLabel* receiptTotal(int index) const { return m_totals->receiptFigure(index, 0); }
    QLabel* sumLabel() const { return m_totals->sumFigure(0); }
    // Column 0 the lines, 1 service charge, 2 and 3 tax at each rate, 4 bath tax, 5 total,
    // 6 宿泊税 (shown before the total, only where it is levied).
    QLabel* receiptFigure(int index, int col) const { return m_totals->receiptFigure(index, col); }
    QLabel* sumFigure(int col) const { return m_totals->sumFigure(col); }
    QLabel* issuedCaption() const { return m_totals->issuedCaption(); }
    QLabel* issuedFigure(int col) const { return m_totals->issuedFigure(col); }
    QLabel* totalLabel() const { return m_totals->sumFigure(ReceiptTotalsPanel::kTotalColumn); }
    QFrame* inputFrame() const { return FM_RIYOMEIS; }
    QCheckBox* lodgingTaxExempt() const { return CK_SYUKUMEN; }
    StayGuestAddress* guestAddress() const { return m_address; }

    // The stay shown: its stored key (empty in new mode until the first save).
    std::optional<StayKey> storedStay() const { return m_stored; }
    // As opened; a new stay is edited from its first save on.
    RecordMode mode() const { return m_mode; }
    QDate workDate() const { return m_workDate; }
    bool IsStayEdited() const;
    // Recomputes the subtotal rows and the total labels from the grids.
    void RecalcStayTotals();

protected:
    void closeEvent(QCloseEvent* event) override;
    // F8 prints on the default printer at once; a click on its button asks for a printer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectSignals();

    void InitStayEntry();
    void LoadStayRecord();
    void LoadChargeItemLists();
    void ResetEditFlags();
    void FindRepeatGuest();
    void ClearChargeLine();
    // Ctrl+↓ / Ctrl+↑: from the header or a line grid to the next or previous of them
    // (round); false when the focus is elsewhere.
    bool jumpBetweenGrids(QWidget* from, bool down);
    // Ctrl+Home: from any grid to the header's first cell that takes input.
    bool jumpToHeader(QWidget* from);
    void goToHeaderCell(int col);
    // The focus to line grid k, at its first row without an item.
    void goToLineGrid(int k);
    void updateReissueButton();

    void headerEdited(int col);
    void headerLeft(int oldCol, int newCol);
    // Enter, Tab and their Shift forms between the header's guest cells and the address.
    bool walkAroundAddress(QObject* watched, const QKeyEvent& key);
    void nightsFromDates();
    void datesFromNights();
    void firstUsageClassForNights();
    void lineEdited(int grid, int col, int row);
    // The quantity a new line of the item starts with.
    QString defaultQuantity(int grid, const QString& itemId);

    // The header as entered, the 宿泊税 exemption with it.
    StayHeader enteredHeader() const;
    bool storeEntry();
    void save();
    void remove();
    void IssueReceipts(const QString& printer);
    // The guest register of the stay (saved first when it is new or edited).
    void OpenRegister();
    // 食事・送迎 of the stay (F10).
    void OpenMeals();
    // A child window works on the stored stay: unsaved data is saved first, when the clerk
    // agrees. False when there is no stored stay to open it on.
    bool storedBefore(const QString& window);
    // After a save: asks to complete the register of a stay that has begun.
    void CheckRegister();
    void RevertReceipts();
    void reload();
    // m_masters as the settings are now, read once per showing of the stay.
    void readMasters();

    RecordMode m_mode;
    QDate m_workDate;
    std::optional<StayKey> m_stored;

    // Edit state: header, each line grid, the addressees; the line grid that last had the
    // focus (-1 after loading).
    int HeaderEdited = 0;
    std::array<int, 4> LineEdited{};
    int NamesEdited = 0;
    int ActiveLineGrid = -1;
    bool m_totalsTooLarge = false; // the totals did not fit in money; the user was told
    bool m_byKeys = true;          // the last input was a key, not the mouse
    // Read when a stay is shown or saved, not on every edit; none when the read failed, which
    // was told once.
    std::optional<BillMasters> m_masters;
    bool m_mastersRead = false;
    QList<ReceiptGroup> m_issued; // the stay's receipts already issued, for the bath tax

    QFrame* FM_RIYOMEIS;
    Grid* SP_RIYOINFX;
    StayHeaderGrid* m_header;
    StayGuestAddress* m_address;
    std::array<Grid*, 4> SP_SYUKUHAK{};
    std::array<ChargeLineGrid*, 4> m_lines{};
    std::array<QLineEdit*, 5> TX_RYOSYUNM{};
    QCheckBox* CK_SYUKUMEN; // 宿泊税免除 (school trip), shown where 宿泊税 is levied
    ReceiptTotalsPanel* m_totals;
    // The receipts already issued, as they were issued; read once per load.
    std::optional<IssuedFigures> m_issuedSum;
    bool m_issuedRead = false; // tried once per load: a failure is told once
};

} // namespace kvx
