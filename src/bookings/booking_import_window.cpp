#include "bookings/booking_import_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "ime/input_mode.h"
#include "messages/message_box.h"
#include "stays/stay_totals.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

namespace kvx {

namespace {

constexpr int kChooseKey = 1;
constexpr int kReadKey = 2;
constexpr int kWriteKey = 4;

enum Column { Line = 1, Result, Site, Number, Name, Dates, Persons, Plan, Amount, Paid, Detail };

// The 結果 cell: a refused row carries a mark, so it stands out without its colour.
QString resultText(ImportAction action) {
    return action == ImportAction::Refused ? u'×' + ImportActionText(action)
                                           : ImportActionText(action);
}

QString dateText(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// "2027/01/15〜01/17"; the year again only where the stay runs into the next.
QString datesText(const Booking& b) {
    if (!b.checkIn.isValid() && !b.checkOut.isValid())
        return {};
    const bool sameYear =
        b.checkIn.isValid() && b.checkOut.isValid() && b.checkIn.year() == b.checkOut.year();
    return dateText(b.checkIn) + u'〜' +
           (sameYear ? b.checkOut.toString(QStringLiteral("MM/dd")) : dateText(b.checkOut));
}

QString personsText(const Booking& b) {
    QString text = QStringLiteral("大人%1").arg(b.adults);
    if (b.children > 0)
        text += QStringLiteral(" 子供%1").arg(b.children);
    return text;
}

int countOf(const QList<ImportRow>& rows, ImportAction action) {
    return int(std::count_if(rows.begin(), rows.end(),
                             [action](const ImportRow& row) { return row.action == action; }));
}

// "新規 3件 変更 1件 取消 0件 変更なし 2件 不可 1件", of the given kinds.
QString countText(const QList<ImportRow>& rows, const QList<ImportAction>& actions) {
    QStringList parts;
    for (const ImportAction action : actions)
        parts << QStringLiteral("%1 %2件").arg(ImportActionText(action)).arg(countOf(rows, action));
    return parts.join(u' ');
}

// Where the file dialog opens: the folder of the file named, else where browsers save.
QString startFolder(const QString& named) {
    const QFileInfo file(named);
    if (!named.isEmpty() && file.absoluteDir().exists())
        return file.absolutePath();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QDir(downloads).exists() ? downloads : QDir::homePath();
}

void tell(const QString& text, MsgIcon icon = MsgIcon::Exclamation) {
    showMessage(text, MsgButtons::Ok, icon);
}

} // namespace

BookingImportWindow::BookingImportWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_YOYAKUIN"));
    setWindowTitle(QStringLiteral("予約取込"));

    auto* fields = new QGridLayout;
    CB_LAYOUTXX = new QComboBox(this);
    CB_LAYOUTXX->setObjectName(QStringLiteral("CB_LAYOUTXX"));
    CB_LAYOUTXX->addItems(BookingLayoutNames());
    CB_LAYOUTXX->setMinimumContentsLength(24);
    TX_FILEPATH = new QLineEdit(this);
    TX_FILEPATH->setObjectName(QStringLiteral("TX_FILEPATH"));
    TX_FILEPATH->setPlaceholderText(QStringLiteral("予約サイトから保存した予約一覧（CSV）"));
    setJapaneseInput(TX_FILEPATH, false);
    auto* choose = new QPushButton(QStringLiteral("参照..."), this);
    choose->setObjectName(QStringLiteral("BT_FILESELX"));
    fields->addWidget(new QLabel(QStringLiteral("取込設定"), this), 0, 0);
    fields->addWidget(CB_LAYOUTXX, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(QStringLiteral("ファイル"), this), 1, 0);
    fields->addWidget(TX_FILEPATH, 1, 1);
    fields->addWidget(choose, 1, 2);
    fields->setColumnStretch(1, 1);

    SP_YOYAKUIN = new Grid(this);
    SP_YOYAKUIN->setObjectName(QStringLiteral("SP_YOYAKUIN"));
    CellType amount = CellType::text();
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Every column in sight on a 1280-pixel screen; the detail in full below the list.
    defineColumns(*SP_YOYAKUIN, {{QStringLiteral("行"), CellType::text(), 40},
                                 {QStringLiteral("結果"), CellType::text(), 70},
                                 {QStringLiteral("サイト"), CellType::text(), 100},
                                 {QStringLiteral("予約番号"), CellType::text(), 90},
                                 {QStringLiteral("氏名"), CellType::text(), 120},
                                 {QStringLiteral("宿泊日"), CellType::text(), 130},
                                 {QStringLiteral("人数"), CellType::text(), 90},
                                 {QStringLiteral("プラン"), CellType::text(), 180},
                                 {QStringLiteral("料金"), amount, 70},
                                 {QStringLiteral("事前決済"), amount, 70},
                                 {QStringLiteral("内容"), CellType::text(), 230}});
    // One line a booking; the detail's rest is shown below the list.
    SP_YOYAKUIN->setWordWrap(false);
    SP_YOYAKUIN->horizontalHeader()->setStretchLastSection(true);
    SP_YOYAKUIN->setReadOnly(true);
    SP_YOYAKUIN->setRowSelect(true);
    SP_YOYAKUIN->setMaxRows(0);
    LB_COUNTXXX = new QLabel(this);
    LB_COUNTXXX->setObjectName(QStringLiteral("LB_COUNTXXX"));
    LB_DETAILXX = new QLabel(this);
    LB_DETAILXX->setObjectName(QStringLiteral("LB_DETAILXX"));
    LB_DETAILXX->setWordWrap(true);
    LB_DETAILXX->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* body = new QVBoxLayout(this);
    body->addLayout(fields);
    body->addWidget(SP_YOYAKUIN, 1);
    body->addWidget(LB_COUNTXXX);
    body->addWidget(LB_DETAILXX);
    body->addWidget(functionKeyBar());

    setFunctionCaptions({{kChooseKey, QStringLiteral("ファイル選択(F2)")},
                         {kReadKey, QStringLiteral("読込(F3)")},
                         {kWriteKey, QStringLiteral("取込(F5)")},
                         {kCloseKey, QStringLiteral("戻る(F12)")}});
    connect(functionButton(kChooseKey), &QPushButton::clicked, this,
            &BookingImportWindow::chooseFile);
    connect(choose, &QPushButton::clicked, this, &BookingImportWindow::chooseFile);
    connect(functionButton(kReadKey), &QPushButton::clicked, this, &BookingImportWindow::read);
    connect(functionButton(kWriteKey), &QPushButton::clicked, this, &BookingImportWindow::write);
    // Typing the path and Enter reads it.
    setEnterActsIn({TX_FILEPATH});
    connect(TX_FILEPATH, &QLineEdit::returnPressed, this, &BookingImportWindow::read);
    // A preview of another file or layout must never be written.
    connect(TX_FILEPATH, &QLineEdit::textChanged, this, &BookingImportWindow::clearPreview);
    connect(CB_LAYOUTXX, &QComboBox::currentIndexChanged, this, &BookingImportWindow::clearPreview);
    connect(SP_YOYAKUIN, &QTableWidget::currentCellChanged, this,
            [this](int row) { showDetail(row + 1); });

    CenterForm(*this);
    CB_LAYOUTXX->setFocus();
    setWindowState(Qt::WindowMaximized);
}

void BookingImportWindow::chooseFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("予約一覧のファイルを選択"),
                                     startFolder(TX_FILEPATH->text().trimmed()),
                                     QStringLiteral("予約一覧 (*.csv *.txt *.tsv);;すべて (*)"));
    if (path.isEmpty())
        return;
    TX_FILEPATH->setText(QDir::toNativeSeparators(path));
    TX_FILEPATH->setFocus();
}

bool BookingImportWindow::read() {
    clearPreview();
    const QString name = CB_LAYOUTXX->currentText();
    if (name.isEmpty()) {
        tell(QStringLiteral("取込設定がありません。\n%1 に取込設定（.ini）を置いてください。")
                 .arg(QDir::toNativeSeparators(BookingLayoutFolder())));
        return false;
    }
    const QString path = QDir::fromNativeSeparators(TX_FILEPATH->text().trimmed());
    if (path.isEmpty()) {
        tell(QStringLiteral("予約一覧のファイルを指定してください。"));
        TX_FILEPATH->setFocus();
        return false;
    }
    const LayoutRead layout = ReadBookingLayout(name);
    if (!layout.layout) {
        tell(layout.error + QStringLiteral("\n何も取り込んでいません。"));
        return false;
    }
    const BookingFile file = ReadBookings(path, *layout.layout);
    if (!file.error.isEmpty()) {
        tell(QStringLiteral("予約一覧を読み込めませんでした。何も取り込んでいません。\n") +
             file.error);
        return false;
    }
    if (file.bookings.isEmpty()) {
        tell(QStringLiteral("予約一覧に予約の行がありません。"), MsgIcon::Information);
        return false;
    }
    const std::optional<QList<ImportRow>> rows = PreviewImport(file.bookings, *layout.layout);
    if (!rows)
        return false;
    m_layout = *layout.layout;
    m_bookings = file.bookings;
    showRows(*rows);
    return true;
}

bool BookingImportWindow::write() {
    if (m_rows.isEmpty()) {
        tell(QStringLiteral("先に予約一覧を読み込んでください（読込 F3）。"));
        return false;
    }
    if (!HasImportWrites(m_rows)) {
        tell(QStringLiteral("取り込む予約がありません（%1）。")
                 .arg(countText(m_rows, {ImportAction::Unchanged, ImportAction::Refused})));
        return false;
    }
    QString question =
        countText(m_rows, {ImportAction::New, ImportAction::Change, ImportAction::Cancel}) +
        QStringLiteral(" を取り込みます。");
    if (const int refused = countOf(m_rows, ImportAction::Refused); refused > 0)
        question += QStringLiteral("\n不可の %1件は取り込みません。").arg(refused);
    if (showMessage(question + QStringLiteral("\nよろしいですか？"), MsgButtons::YesNo,
                    MsgIcon::Question, SYSTEM_TITLE, 1) != MsgResult::Yes)
        return false;
    // What is written is what the clerk saw: a list another terminal took meanwhile, or a stay
    // changed since, is shown again instead.
    const ImportWrite write = ApplyImport(m_rows, m_layout);
    if (write.outcome == ImportWrite::Outcome::ChangedMeanwhile) {
        showRows(write.rows);
        tell(QStringLiteral("読み込んだ後にデータが変わりました。何も取り込んでいません。\n"
                            "表示し直した内容を確かめて、もう一度 取込(F5) を押してください。"));
        return false;
    }
    if (write.outcome != ImportWrite::Outcome::Written) {
        tell(QStringLiteral("取り込めませんでした。何も書き込んでいません。"));
        return false;
    }
    markChanged();
    tell(QStringLiteral("%1件の予約を取り込みました。").arg(write.written), MsgIcon::Information);
    // The list as it stands now: what was written reads 変更なし.
    if (const std::optional<QList<ImportRow>> after = PreviewImport(m_bookings, m_layout))
        showRows(*after);
    return true;
}

void BookingImportWindow::clearPreview() {
    m_rows.clear();
    m_bookings.clear();
    SP_YOYAKUIN->setMaxRows(0);
    LB_COUNTXXX->clear();
    LB_DETAILXX->clear();
}

void BookingImportWindow::showRows(const QList<ImportRow>& rows) {
    m_rows = rows;
    SP_YOYAKUIN->setMaxRows(int(rows.size()));
    for (int row = 1; row <= rows.size(); ++row) {
        const ImportRow& r = rows[row - 1];
        const Booking& b = r.booking;
        const QString cells[] = {
            QString::number(b.line),
            resultText(r.action),
            b.site,
            b.number,
            b.name,
            datesText(b),
            personsText(b),
            b.plan,
            b.amount ? FormatYen(*b.amount) : QString(),
            b.paid == Currency() ? QString() : FormatYen(b.paid),
            r.detail,
        };
        for (int col = Line; col <= Detail; ++col) {
            SetCellText(*SP_YOYAKUIN, col, row, cells[col - 1]);
            if (r.action == ImportAction::Refused)
                SP_YOYAKUIN->setForeColor(col, row, Qt::darkRed);
        }
    }
    LB_COUNTXXX->setText(
        countText(rows, {ImportAction::New, ImportAction::Change, ImportAction::Cancel,
                         ImportAction::Unchanged, ImportAction::Refused}));
    if (!rows.isEmpty())
        SP_YOYAKUIN->setActiveCell(Line, 1);
    showDetail(SP_YOYAKUIN->activeRow());
}

void BookingImportWindow::showDetail(int row) {
    if (row < 1 || row > m_rows.size()) {
        LB_DETAILXX->clear();
        return;
    }
    const ImportRow& r = m_rows[row - 1];
    // No line number: the list shows it, and a reason begins with it.
    QString text = resultText(r.action) + u' ' + r.booking.name;
    if (!r.detail.isEmpty())
        text += u'：' + r.detail;
    LB_DETAILXX->setText(text);
}

} // namespace kvx
