// FR_ADRSSELX 住所選択 — looks up the postal dictionary from a postal code or from an address
// and hands back the entry chosen; 中止, Escape or the frame choose none.
#pragma once

#include "postal/address_search.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvx {

class AddressLookupWindow : public QDialog {
    Q_OBJECT
public:
    explicit AddressLookupWindow(const AddressQuery& query, QWidget* parent = nullptr);
    // The entry chosen by 選択; none when the window was left another way.
    const std::optional<AddressEntry>& chosen() const { return m_chosen; }

private:
    void SearchByPostNo();
    void SearchByAddress();
    // Replaces the list by what the search found; tells why when it found nothing usable.
    void showResult(const AddressSearch& search, const QString& notFound, const QString& tooMany);
    void select();

    QLineEdit* TX_USRADRS1;
    QLineEdit* TX_USRADRS2;
    QListWidget* LS_ADRSLIST;
    QPushButton* BT_SELECTXX;
    QPushButton* BT_RESRCHXX;
    QPushButton* BT_CANCELXX;
    AddressQuery m_query;
    QList<AddressEntry> m_entries; // in list order
    std::optional<AddressEntry> m_chosen;
};

} // namespace kvx
