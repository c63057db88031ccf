// The report templates an inn starts from. Each writer creates one workbook at `path`;
// the cells the program fills are named in the comments of each writer.
#pragma once

#include <QString>

namespace kvx::templates {

// "請求明細書兼領収書" on A4 portrait.
bool writeReceiptPortrait(const QString& path);
// The same statement and its copy (控) side by side on A4 landscape.
bool writeReceiptSideBySide(const QString& path);
// "売上集計表"
bool writeSalesSummary(const QString& path);
// "日次売上集計表"
bool writeDailySales(const QString& path);
// "精算表", the day's close: receipts issued and voided, totals per payment method.
bool writeCashUp(const QString& path);
// "宿泊税申告集計表" and "入湯税申告集計表": the monthly filing figures.
bool writeLodgingTaxFiling(const QString& path);
bool writeBathTaxFiling(const QString& path);
// Address side of a Japanese postcard (100 x 148 mm), written vertically.
bool writePostcard(const QString& path);
// "宿泊カード", the registration card of one stay, to be signed at check-in.
bool writeRegistrationCard(const QString& path);

} // namespace kvx::templates
