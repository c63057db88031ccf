#include "refusals/refusal_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/workbook_preview.h"
#include "grid/grid.h"
#include "ime/input_mode.h"
#include "keys/stay_key.h"
#include "masters/edit_guard.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "refusals/refusal_grounds.h"
#include "refusals/refusal_list.h"
#include "register/private_files.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace kvx {

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

QLineEdit* dateField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setInputMask(QStringLiteral("9999/99/99"));
    field->setFixedWidth(110);
    setJapaneseInput(field, false);
    return field;
}

QLineEdit* textField(QWidget* parent, const QString& name, int length) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(length);
    setJapaneseInput(field, true);
    return field;
}

QPlainTextEdit* longTextField(QWidget* parent, const QString& name) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setTabChangesFocus(true);
    field->setFixedHeight(58);
    setJapaneseInput(field, true);
    return field;
}

// A new record: today, the time now, the clerk logged in.
Refusal newRecord() {
    Refusal fresh;
    fresh.date = QDate::currentDate();
    fresh.time = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    fresh.staff = G_LOGINID;
    return fresh;
}

// The person as the list shows them: the name, or the description when none is known.
QString personText(const Refusal& r) {
    return r.name.trimmed().isEmpty() ? r.description.trimmed() : r.name.trimmed();
}

} // namespace

RefusalWindow::RefusalWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_KYOHIXXX"));
    setWindowTitle(QStringLiteral("宿泊拒否の記録"));

    const QDate today = QDate::currentDate();
    FM_DATEFROM = dateField(this, QStringLiteral("FM_DATEFROM"));
    FM_DATETOXX = dateField(this, QStringLiteral("FM_DATETOXX"));
    // The last year: what an inspector asks for first, and few records.
    FM_DATEFROM->setText(today.addYears(-1).addDays(1).toString(kDateFormat));
    FM_DATETOXX->setText(today.toString(kDateFormat));

    SP_KYOHIXXX = new Grid(this);
    SP_KYOHIXXX->setObjectName(QStringLiteral("SP_KYOHIXXX"));
    const CellType text = CellType::text();
    CellType centred = CellType::text();
    centred.alignment = Qt::AlignCenter;
    defineColumns(*SP_KYOHIXXX, {{QStringLiteral("日付"), centred, 100},
                                 {QStringLiteral("時刻"), centred, 60},
                                 {QStringLiteral("氏名・特徴"), text, 260},
                                 {QStringLiteral("責任者"), text, 140},
                                 {QStringLiteral("事由"), text, 160}});
    SP_KYOHIXXX->setReadOnly(true);
    SP_KYOHIXXX->setRowSelect(true);
    SP_KYOHIXXX->setEnterActivates(true);

    TX_KYOHIBI = dateField(this, QStringLiteral("TX_KYOHIBI"));
    TX_JIKOKUX = new QLineEdit(this);
    TX_JIKOKUX->setObjectName(QStringLiteral("TX_JIKOKUX"));
    TX_JIKOKUX->setMaxLength(5);
    TX_JIKOKUX->setFixedWidth(80);
    setJapaneseInput(TX_JIKOKUX, false);
    TX_NAMEXXXX = textField(this, QStringLiteral("TX_NAMEXXXX"), 50);
    TX_RENRAKUX = textField(this, QStringLiteral("TX_RENRAKUX"), 100);
    TX_TOKUCHOX = textField(this, QStringLiteral("TX_TOKUCHOX"), 200);
    CB_TANTOXXX = new QComboBox(this);
    CB_TANTOXXX->setObjectName(QStringLiteral("CB_TANTOXXX"));
    CB_JIYUXXXX = new QComboBox(this);
    CB_JIYUXXXX->setObjectName(QStringLiteral("CB_JIYUXXXX"));
    CB_JIYUXXXX->addItem(QString(), 0);
    for (const RefusalGround& ground : RefusalGrounds())
        CB_JIYUXXXX->addItem(QString::number(ground.code) + u' ' + ground.label, ground.code);
    LB_JIYULAWX = new QLabel(this);
    LB_JIYULAWX->setObjectName(QStringLiteral("LB_JIYULAWX"));
    LB_JIYULAWX->setWordWrap(true);
    TX_RIYUXXXX = longTextField(this, QStringLiteral("TX_RIYUXXXX"));
    TX_TAIOXXXX = longTextField(this, QStringLiteral("TX_TAIOXXXX"));

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("期間"), this));
    periodRow->addWidget(FM_DATEFROM);
    periodRow->addWidget(new QLabel(QStringLiteral("～"), this));
    periodRow->addWidget(FM_DATETOXX);
    periodRow->addStretch();
    auto* when = new QHBoxLayout;
    when->addWidget(TX_KYOHIBI);
    when->addSpacing(12);
    when->addWidget(new QLabel(QStringLiteral("時刻"), this));
    when->addWidget(TX_JIKOKUX);
    when->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("拒否した日付"), when);
    form->addRow(QStringLiteral("氏名"), TX_NAMEXXXX);
    form->addRow(QStringLiteral("連絡先"), TX_RENRAKUX);
    form->addRow(QStringLiteral("特徴（氏名不明のとき）"), TX_TOKUCHOX);
    form->addRow(QStringLiteral("責任者"), CB_TANTOXXX);
    form->addRow(QStringLiteral("事由"), CB_JIYUXXXX);
    form->addRow(QString(), LB_JIYULAWX);
    form->addRow(QStringLiteral("理由・経緯"), TX_RIYUXXXX);
    form->addRow(QStringLiteral("対応"), TX_TAIOXXXX);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addWidget(SP_KYOHIXXX, 1);
    layout->addLayout(form);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{1, QStringLiteral("新規(F2)")},
                         {2, QStringLiteral("表示(F3)")},
                         {4, QStringLiteral("保存(F5)")},
                         {7, QStringLiteral("印刷(F8)")},
                         {8, QStringLiteral("CSV出力(F9)")},
                         {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(1), &QPushButton::clicked, this, &RefusalWindow::startNew);
    connect(functionButton(2), &QPushButton::clicked, this, &RefusalWindow::loadList);
    connect(functionButton(4), &QPushButton::clicked, this, [this] { save(true); });
    connect(functionButton(7), &QPushButton::clicked, this, &RefusalWindow::print);
    connect(functionButton(8), &QPushButton::clicked, this, &RefusalWindow::writeCsv);
    connect(SP_KYOHIXXX, &Grid::enterActivated, this, &RefusalWindow::openChosen);
    connect(SP_KYOHIXXX, &Grid::doubleClickedAt, this, &RefusalWindow::openChosen);
    connect(CB_JIYUXXXX, &QComboBox::currentIndexChanged, this, &RefusalWindow::showGroundLaw);

    const auto edited = [this] { m_edited = true; };
    for (QLineEdit* field : {TX_KYOHIBI, TX_JIKOKUX, TX_NAMEXXXX, TX_RENRAKUX, TX_TOKUCHOX})
        connect(field, &QLineEdit::textChanged, this, edited);
    for (QPlainTextEdit* field : {TX_RIYUXXXX, TX_TAIOXXXX})
        connect(field, &QPlainTextEdit::textChanged, this, edited);
    for (QComboBox* field : {CB_TANTOXXX, CB_JIYUXXXX})
        connect(field, &QComboBox::currentIndexChanged, this, edited);

    m_staff = ReadStaffMembers().value_or(QList<StaffMember>{});
    CB_TANTOXXX->addItem(QString());
    for (const StaffMember& member : m_staff)
        CB_TANTOXXX->addItem(member.name.isEmpty() ? member.id : member.name, member.id);

    CenterForm(*this);
    loadList();
    showRecord(newRecord());
    TX_KYOHIBI->setFocus();
    setWindowState(Qt::WindowMaximized);
}

std::optional<RefusalWindow::Period> RefusalWindow::period() const {
    const QDate from = ParseEntryDate(FM_DATEFROM->text());
    const QDate to = ParseEntryDate(FM_DATETOXX->text());
    if (!from.isValid() || !to.isValid() || to < from) {
        showInputError(QStringLiteral("期間の日付が不正です。"));
        return std::nullopt;
    }
    return Period{from, to};
}

std::optional<QList<Refusal>> RefusalWindow::periodRecords(const QString& noneText) const {
    const std::optional<Period> chosen = period();
    if (!chosen)
        return std::nullopt;
    std::optional<QList<Refusal>> records = LoadRefusals(chosen->from, chosen->to);
    if (records && records->isEmpty()) {
        showInputError(noneText);
        return std::nullopt;
    }
    return records;
}

void RefusalWindow::loadList() {
    const std::optional<Period> chosen = period();
    if (!chosen)
        return;
    m_records = LoadRefusals(chosen->from, chosen->to).value_or(QList<Refusal>{});
    SP_KYOHIXXX->setMaxRows(0);
    SP_KYOHIXXX->setMaxRows(int(m_records.size()));
    for (int row = 1; row <= m_records.size(); ++row) {
        const Refusal& r = m_records.at(row - 1);
        const QStringList printed = RefusalListCells(r, m_staff);
        SP_KYOHIXXX->SetText(Date, row, printed.at(0));
        SP_KYOHIXXX->SetText(Time, row, printed.at(1));
        SP_KYOHIXXX->SetText(Person, row, personText(r));
        SP_KYOHIXXX->SetText(Staff, row, printed.at(5));
        SP_KYOHIXXX->SetText(Ground, row, printed.at(6));
    }
}

void RefusalWindow::openChosen() {
    const int row = SP_KYOHIXXX->activeRow();
    if (row < 1 || row > m_records.size() || !leaveEdits())
        return;
    showRecord(m_records.at(row - 1));
    TX_NAMEXXXX->setFocus();
}

void RefusalWindow::startNew() {
    if (!leaveEdits())
        return;
    showRecord(newRecord());
    TX_KYOHIBI->setFocus();
}

bool RefusalWindow::leaveEdits() {
    return !m_edited || ConfirmLeavingEdits([this] { return save(false); });
}

void RefusalWindow::showRecord(const Refusal& r) {
    m_no = r.no;
    TX_KYOHIBI->setText(r.date.toString(kDateFormat));
    TX_JIKOKUX->setText(r.time.trimmed());
    TX_NAMEXXXX->setText(r.name.trimmed());
    TX_RENRAKUX->setText(r.contact.trimmed());
    TX_TOKUCHOX->setText(r.description.trimmed());
    CB_TANTOXXX->setCurrentIndex(std::max(0, CB_TANTOXXX->findData(r.staff.trimmed())));
    CB_JIYUXXXX->setCurrentIndex(std::max(0, CB_JIYUXXXX->findData(r.ground)));
    TX_RIYUXXXX->setPlainText(r.reason.trimmed());
    TX_TAIOXXXX->setPlainText(r.action.trimmed());
    m_edited = false;
}

Refusal RefusalWindow::typed() const {
    Refusal r;
    r.no = m_no;
    r.date = ParseEntryDate(TX_KYOHIBI->text());
    r.time = TX_JIKOKUX->text();
    r.name = TX_NAMEXXXX->text();
    r.contact = TX_RENRAKUX->text();
    r.description = TX_TOKUCHOX->text();
    r.staff = CB_TANTOXXX->currentData().toString();
    r.ground = CB_JIYUXXXX->currentData().toInt();
    r.reason = TX_RIYUXXXX->toPlainText();
    r.action = TX_TAIOXXXX->toPlainText();
    return r;
}

QWidget* RefusalWindow::fieldOf(RefusalField field) const {
    switch (field) {
    case RefusalField::Date:
        return TX_KYOHIBI;
    case RefusalField::Time:
        return TX_JIKOKUX;
    case RefusalField::Name:
        return TX_NAMEXXXX;
    case RefusalField::Contact:
        return TX_RENRAKUX;
    case RefusalField::Description:
        return TX_TOKUCHOX;
    case RefusalField::Staff:
        return CB_TANTOXXX;
    case RefusalField::Ground:
        return CB_JIYUXXXX;
    case RefusalField::Reason:
        return TX_RIYUXXXX;
    case RefusalField::Action:
        return TX_TAIOXXXX;
    }
    return TX_KYOHIBI;
}

bool RefusalWindow::save(bool tellSuccess) {
    if (!confirmSave())
        return false;
    const Refusal refusal = typed();
    const QDate today = QDate::currentDate();
    if (const std::optional<RefusalCheck> check = CheckRefusal(refusal, today)) {
        showInputError(check->message);
        fieldOf(check->field)->setFocus();
        return false;
    }
    QString problem;
    const std::optional<int> no = SaveRefusal(refusal, today, problem);
    if (!no) {
        if (!problem.isEmpty()) {
            showInputError(problem);
            CB_TANTOXXX->setFocus();
        }
        return false;
    }
    m_no = *no;
    m_edited = false;
    markChanged();
    if (tellSuccess)
        showSaved();
    loadList();
    return true;
}

void RefusalWindow::print() {
    const std::optional<QList<Refusal>> records =
        periodRecords(QStringLiteral("印刷対象データが存在しませんでした。"));
    if (!records)
        return;
    const Period chosen = *period();
    PreviewNewWorkbook(
        this, QStringLiteral("宿泊拒否の記録.xlsx"),
        [&](NewWorkbook& book) {
            FillRefusalBook(book, RefusalListSheet(*records, m_staff, chosen.from, chosen.to));
        },
        [](const QString& pdf) { MakeFilePrivate(pdf); });
}

void RefusalWindow::writeCsv() {
    const std::optional<QList<Refusal>> records =
        periodRecords(QStringLiteral("出力対象データが存在しませんでした。"));
    if (!records)
        return;
    const Period chosen = *period();
    // Beside the register's: one folder of the guests' personal data to look after.
    const QString folder = appFolder() + QStringLiteral("output/register");
    if (!MakePrivateFolder(folder)) {
        showInputError(QStringLiteral("出力先フォルダを作成できません。\n") + folder);
        return;
    }
    const QString file = folder + QStringLiteral("/宿泊拒否の記録_") +
                         chosen.from.toString(QStringLiteral("yyyyMMdd")) + u'-' +
                         chosen.to.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
    QString error;
    if (!WritePrivateFile(file, RefusalListCsv(*records, m_staff), error)) {
        showInputError(error);
        return;
    }
    m_lastCsv = file;
    showMessage(QStringLiteral("CSVファイルを出力しました。\n") + file, MsgButtons::Ok,
                MsgIcon::Information);
}

void RefusalWindow::showGroundLaw() {
    const RefusalGround* ground = FindRefusalGround(CB_JIYUXXXX->currentData().toInt());
    LB_JIYULAWX->setText(ground ? ground->law : QString());
}

void RefusalWindow::closeEvent(QCloseEvent* event) {
    if (!leaveEdits()) {
        event->ignore();
        return;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
