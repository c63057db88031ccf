// FR_ADRSSELX 住所選択 — looks up the postal dictionary from the postal code (G_ADRSMODE 1,
// G_ADRSKEY) or from the address (G_ADRS1, G_ADRS2) and hands the chosen entry back in the
// same three values: "123-4567", the prefecture, the rest of the address. 中止 empties them;
// closing through the frame (or Escape) leaves them as they were.
#pragma once

#include "guests/address_search.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvx {

class AddressLookupWindow : public QDialog {
    Q_OBJECT
public:
    explicit AddressLookupWindow(QWidget* parent = nullptr);

private:
    void SearchByPostNo();
    void SearchByAddress();
    // Replaces the list by what the search found; tells why when it found nothing usable.
    void showResult(const AddressSearch& search, const QString& notFound, const QString& tooMany);
    void select();
    void cancel();

    QLineEdit* TX_USRADRS1;
    QLineEdit* TX_USRADRS2;
    QListWidget* LS_ADRSLIST;
    QPushButton* BT_SELECTXX;
    QPushButton* BT_RESRCHXX;
    QPushButton* BT_CANCELXX;
    QList<AddressEntry> m_entries; // in list order
};

} // namespace kvx
