// FR_YOYAKUIN 予約取込 — a travel site's booking list taken into the stays: the layout chosen
// from the data folder's import/, the file typed or chosen (F2), read (F3 or Enter in the
// file field) into a preview of what each booking would do with a count of each kind, then
// every accepted booking written at once (F5) after the clerk says yes; F12 back. A refused
// row is marked ×不可 and its reason shown in full below the list.
#pragma once

#include "bookings/booking_import.h"
#include "forms/function_key_form.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kvx {

class Grid;

class BookingImportWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit BookingImportWindow(QWidget* parent = nullptr);

    QComboBox* layoutChooser() const { return CB_LAYOUTXX; }
    QLineEdit* fileField() const { return TX_FILEPATH; }
    Grid* preview() const { return SP_YOYAKUIN; }
    QLabel* countLine() const { return LB_COUNTXXX; }
    QLabel* detailLine() const { return LB_DETAILXX; }

    // Reads the file through the layout and shows what each booking would do; false when
    // nothing could be shown (told).
    bool read();
    // Writes the accepted bookings of the preview after asking; false when nothing was written.
    bool write();

private:
    void chooseFile();
    void clearPreview();
    void showRows(const QList<ImportRow>& rows);
    void showDetail(int row);

    QComboBox* CB_LAYOUTXX;
    QLineEdit* TX_FILEPATH;
    Grid* SP_YOYAKUIN;
    QLabel* LB_COUNTXXX;
    QLabel* LB_DETAILXX;
    // What the preview shows, and what it was read with.
    BookingLayout m_layout;
    QList<Booking> m_bookings;
    QList<ImportRow> m_rows;
};

} // namespace kvx
