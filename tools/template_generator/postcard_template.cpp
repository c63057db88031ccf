// Address side of a Japanese postcard, 100 x 148 mm. The program fills J3 and O3 (the
// postal code, its digits spaced to fall into the printed boxes), U5 and P5 (the address
// in two lines) and J5 (the name), all written top to bottom, and the inn's own block at the
// lower left through the defined names SENDER_ADDRESS1 (E5), SENDER_ADDRESS2 (D5),
// SENDER_NAME (C5), SENDER_TEL (B5) and SENDER_POSTNO (B6, written across). Columns and rows
// are laid out in millimetres so that the code lands in the boxes of a real card.
#include "form_builder.h"
#include "package_patch.h"
#include "templates.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace kvx::templates {

namespace {

// Left edges of the columns A..V in millimetres; the last value is the right edge of V.
// J is centred on the second box of the postal code, O between its fifth and sixth box.
// Q to T have no width (hidden): P5 spans them.
constexpr double kColumnEdges[] = {0,     4,     10,    16,    22,    28,    34,    39.85,
                                   43.85, 47.85, 59.85, 64,    68,    72,    76.85, 80.85,
                                   87.35, 87.35, 87.35, 87.35, 87.35, 95.35, 99.8};
// Top edges of rows 1..6; the last value is the bottom edge of row 6.
constexpr double kRowEdges[] = {0, 6, 12, 20, 28, 132, 147.8};

// The postal-code boxes of the card (left edges, millimetres from the card's left edge).
constexpr double kBoxLeft[] = {44.0, 51.0, 58.0, 65.8, 72.6, 79.4, 86.2};
constexpr double kBoxWidth = 5.7;
constexpr double kBoxTop = 12.0;
constexpr double kBoxHeight = 8.0;
constexpr double kDpi = 300.0;

// A picture of the seven red boxes, to be placed at (kBoxLeft[0], kBoxTop).
static_assert(kRowEdges[2] == kBoxTop);
QByteArray boxesPicture() {
    const double pxPerMm = kDpi / 25.4;
    const double width = kBoxLeft[6] + kBoxWidth - kBoxLeft[0];
    QImage image(int(width * pxPerMm) + 4, int(kBoxHeight * pxPerMm) + 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(int(kDpi / 0.0254));
    image.setDotsPerMeterY(int(kDpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xE6, 0x00, 0x12), 0.3 * pxPerMm));
    const double inset = 2;
    for (const double left : kBoxLeft) {
        painter.drawRect(QRectF((left - kBoxLeft[0]) * pxPerMm + inset, inset, kBoxWidth * pxPerMm,
                                kBoxHeight * pxPerMm));
    }
    const double dashY = kBoxHeight / 2 * pxPerMm + inset;
    painter.drawLine(
        QPointF((kBoxLeft[2] + kBoxWidth + 0.5 - kBoxLeft[0]) * pxPerMm + inset, dashY),
        QPointF((kBoxLeft[3] - 0.5 - kBoxLeft[0]) * pxPerMm + inset, dashY));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

Style vertical(double size, uint8_t valign) {
    Style s;
    s.size = size;
    s.rotation = 270; // stacked, top to bottom
    s.align = LXW_ALIGN_CENTER;
    s.valign = valign;
    return s;
}

} // namespace

bool writePostcard(const QString& path) {
    FormBuilder form(path, "はがき");
    if (!form.sheet())
        return false;
    const int columns = int(std::size(kColumnEdges)) - 1;
    for (int c = 0; c < columns; ++c) {
        const double width = kColumnEdges[c + 1] - kColumnEdges[c];
        if (width > 0) {
            form.columnWidth(c, c, charactersFromMm(width));
        } else {
            lxw_row_col_options hidden = {1, 0, 0};
            worksheet_set_column_opt(form.sheet(), lxw_col_t(c), lxw_col_t(c), 0, nullptr, &hidden);
        }
    }
    const int rows = int(std::size(kRowEdges)) - 1;
    for (int r = 0; r < rows; ++r)
        form.rowHeight(r, pointsFromMm(kRowEdges[r + 1] - kRowEdges[r]));

    Style digits;
    digits.font = kFixedGothic; // even pitch: a digit and a blank per box
    digits.size = 19.5;
    digits.align = LXW_ALIGN_CENTER;
    form.text("J3", "", digits);
    form.text("O3", "", digits);
    form.text("U5", "", vertical(14, LXW_ALIGN_VERTICAL_TOP));
    form.text("P5:T5", "", vertical(14, LXW_ALIGN_VERTICAL_TOP));
    form.text("J5", "", vertical(22, LXW_ALIGN_VERTICAL_CENTER));
    // The sender, lower left: the program writes the inn profile into the named cells; the
    // texts here show only where none is set.
    const auto sender = [&form](const char* name, const char* cell, const char* placeholder,
                                const Style& style) {
        form.text(cell, placeholder, style);
        form.defineName(name, cell);
    };
    sender("SENDER_ADDRESS1", "E5", "〇〇県〇〇市〇〇町〇｜〇",
           vertical(9, LXW_ALIGN_VERTICAL_BOTTOM));
    sender("SENDER_ADDRESS2", "D5", "", vertical(9, LXW_ALIGN_VERTICAL_BOTTOM));
    sender("SENDER_NAME", "C5", "旅館　〇〇〇〇", vertical(12, LXW_ALIGN_VERTICAL_BOTTOM));
    sender("SENDER_TEL", "B5", "電話　〇〇〇〇｜〇〇｜〇〇〇〇",
           vertical(8, LXW_ALIGN_VERTICAL_BOTTOM));
    Style across;
    across.size = 8;
    across.align = LXW_ALIGN_CENTER;
    across.valign = LXW_ALIGN_VERTICAL_TOP;
    form.text("B6:E6", "〒000-0000", across);
    form.defineName("SENDER_POSTNO", "B6");

    const QByteArray png = boxesPicture();
    // Row 3 starts at the boxes' top; column I just left of the first box.
    lxw_image_options picture = {};
    picture.x_offset = int32_t((kBoxLeft[0] - kColumnEdges[8]) / 25.4 * 96.0 + 0.5);
    picture.x_scale = 1;
    picture.y_scale = 1;
    picture.description = const_cast<char*>("郵便番号枠");
    worksheet_insert_image_buffer_opt(form.sheet(), 2, 8,
                                      reinterpret_cast<const unsigned char*>(png.constData()),
                                      size_t(png.size()), &picture);

    lxw_worksheet* sheet = form.sheet();
    worksheet_set_paper(sheet, 43); // Japanese postcard, 100 x 148 mm
    worksheet_set_margins(sheet, 0, 0, 0, 0);
    lxw_header_footer_options none = {};
    none.margin = 0.01;
    worksheet_set_header_opt(sheet, "", &none);
    worksheet_set_footer_opt(sheet, "", &none);
    worksheet_print_area(sheet, 0, 0, lxw_row_t(rows - 1), lxw_col_t(columns - 1));
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
    return form.close() && setPaperSizeMm(path, 100, 148) && anchorPicturesByCorner(path);
}

} // namespace kvx::templates
