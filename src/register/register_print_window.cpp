#include "register/register_print_window.h"

#include "forms/workbook_preview.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "register/private_files.h"
#include "register/register_list.h"
#include "zulcom/app_folder.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kvx {

namespace {

QLineEdit* dateField(QWidget* parent, const char* name, QDate date) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setInputMask(QStringLiteral("9999/99/99"));
    field->setFixedWidth(110);
    field->setText(date.toString(QStringLiteral("yyyy/MM/dd")));
    return field;
}

void tell(const QString& text) {
    showMessage(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

} // namespace

RegisterPrintWindow::RegisterPrintWindow(QWidget* parent)
    : ReportWindow(QStringLiteral("FR_PRMEIBOX"), QStringLiteral("宿泊者名簿印刷"),
                   QStringLiteral("宿泊者名簿の印刷・CSV出力を行います。\r\n"
                                  "到着日の範囲を指定し、「印刷」または「CSV出力」ボタンを押下して"
                                  "ください。"),
                   parent) {
    const QDate today = QDate::currentDate();
    FM_DATEFROM = dateField(this, "FM_DATEFROM", QDate(today.year(), today.month(), 1));
    FM_DATETOXX =
        dateField(this, "FM_DATETOXX", QDate(today.year(), today.month(), today.daysInMonth()));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("到着日（から）"), FM_DATEFROM);
    form->addRow(QStringLiteral("到着日（まで）"), FM_DATETOXX);
    inputArea()->addLayout(form);
    QPushButton* csv = addButton(QStringLiteral("BT_CSVXXXXX"), QStringLiteral("CSV出力"));
    connect(csv, &QPushButton::clicked, this, &RegisterPrintWindow::writeCsv);
    finishLayout();
    setLastField(FM_DATETOXX);
    FM_DATEFROM->setFocus();
}

std::optional<RegisterPrintWindow::Range> RegisterPrintWindow::range() const {
    const QDate from = ParseEntryDate(FM_DATEFROM->text());
    const QDate to = ParseEntryDate(FM_DATETOXX->text());
    if (!from.isValid() || !to.isValid() || to < from) {
        tell(QStringLiteral("期間の日付が不正です。"));
        return std::nullopt;
    }
    return Range{from, to};
}

std::optional<RegisterPrintWindow::RangeLines>
RegisterPrintWindow::linesOfRange(const QString& noneText) const {
    const std::optional<Range> period = range();
    if (!period)
        return std::nullopt;
    std::optional<QList<RegisterLine>> lines = LoadRegisterLines(period->from, period->to);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty()) {
        tell(noneText);
        return std::nullopt;
    }
    return RangeLines{*period, std::move(*lines)};
}

void RegisterPrintWindow::print() {
    const std::optional<RangeLines> chosen =
        linesOfRange(QStringLiteral("印刷対象データが存在しませんでした。"));
    if (!chosen)
        return;
    const Range& period = chosen->range;
    const QList<RegisterLine>& lines = chosen->lines;
    PreviewNewWorkbook(
        this, QStringLiteral("宿泊者名簿.xlsx"),
        [&](NewWorkbook& book) {
            FillRegisterBook(book, RegisterListSheet(lines, period.from, period.to));
        },
        [](const QString& pdf) { MakeFilePrivate(pdf); });
}

void RegisterPrintWindow::writeCsv() {
    const std::optional<RangeLines> chosen =
        linesOfRange(QStringLiteral("出力対象データが存在しませんでした。"));
    if (!chosen)
        return;
    const Range& period = chosen->range;
    const QList<RegisterLine>& lines = chosen->lines;
    const QString folder = appFolder() + QStringLiteral("output/register");
    if (!MakePrivateFolder(folder)) {
        tell(QStringLiteral("出力先フォルダを作成できません。\n") + folder);
        return;
    }
    const QString file = folder + QStringLiteral("/宿泊者名簿_") +
                         period.from.toString(QStringLiteral("yyyyMMdd")) + u'-' +
                         period.to.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
    QString error;
    if (!WritePrivateFile(file, RegisterListCsv(lines), error)) {
        tell(error);
        return;
    }
    m_lastCsv = file;
    showMessage(QStringLiteral("CSVファイルを出力しました。\n") + file, MsgButtons::Ok,
                MsgIcon::Information);
}

} // namespace kvx
