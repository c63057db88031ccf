#include "masters/inn_profile_window.h"

#include "forms/form_layout.h"
#include "ime/input_mode.h"
#include "masters/invoice_setting_store.h"
#include "masters/master_messages.h"
#include "masters/registration_number_check.h"
#include "messages/message_box.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/text_helpers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// 25 full-width characters.
constexpr int kMaxBytes = 50;

bool isBlank(const QLineEdit* field) {
    return field->text().trimmed().isEmpty();
}

bool tooLong(const QLineEdit* field) {
    return AnsiByteLength(field->text()) > kMaxBytes;
}

// The number as printed: blanks around it dropped, full-width letters and digits made
// half-width and a small "t" capital, so what the clerk meant is what the check sees.
QString registrationNumber(const QLineEdit* field) {
    return field->text().trimmed().normalized(QString::NormalizationForm_KC).toUpper();
}

bool badRegistrationNumber(const QLineEdit* field) {
    const QString number = registrationNumber(field);
    return !number.isEmpty() && !IsRegistrationNumber(number);
}

} // namespace

InnProfileWindow::InnProfileWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_RIYOMNTX"));
    setWindowTitle(QStringLiteral("利用者マスタ保守"));

    auto* form = new QFormLayout;
    auto field = [&](const char16_t* name, const char16_t* label, bool japanese) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf16(name));
        setJapaneseInput(edit, japanese);
        auto* caption = new QLabel(QString::fromUtf16(label), this);
        caption->setObjectName(QStringLiteral("LB_") + edit->objectName().mid(3));
        form->addRow(caption, edit);
        return edit;
    };
    TX_USERNAME = field(u"TX_USERNAME", u"貴館名", true);
    TX_POSTNOXX = field(u"TX_POSTNOXX", u"郵便番号", false);
    TX_USRADRS1 = field(u"TX_USRADRS1", u"所在地１", true);
    TX_USRADRS2 = field(u"TX_USRADRS2", u"所在地２", true);
    TX_USRTELNO = field(u"TX_USRTELNO", u"電話番号", false);
    TX_USRFAXNO = field(u"TX_USRFAXNO", u"FAX番号", false);
    TX_USREMAIL = field(u"TX_USREMAIL", u"EMAIL", false);
    TX_USRURLXX = field(u"TX_USRURLXX", u"URL", false);
    TX_TOROKUNO = field(u"TX_TOROKUNO", u"登録番号", false);
    TX_TOROKUNO->setPlaceholderText(QStringLiteral("T1234567890123（未登録の場合は空欄）"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{4, QStringLiteral("保存(F5)")}, {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(4), &QPushButton::clicked, this, &InnProfileWindow::save);

    CenterForm(*this);
    load();
    setWindowState(Qt::WindowMaximized);
}

void InnProfileWindow::load() {
    const QList<QLineEdit*> fields = {TX_USERNAME, TX_POSTNOXX, TX_USRADRS1, TX_USRADRS2,
                                      TX_USRTELNO, TX_USRFAXNO, TX_USREMAIL, TX_USRURLXX};
    for (QLineEdit* field : fields)
        field->clear();
    static const char16_t* const columns[] = {u"NAME",  u"POSTNO", u"ADRS1", u"ADRS2",
                                              u"TELNO", u"FAXNO",  u"EMAIL", u"URL"};
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_HOTEL"));
    if (!records)
        return;
    if (!records->eof()) {
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(fieldText(*records, columns[i]));
    }
    closeRecords(records);
    TX_TOROKUNO->clear();
    if (const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings())
        TX_TOROKUNO->setText(invoice->registrationNumber);
}

bool InnProfileWindow::checkInput() {
    const struct {
        bool failed;
        QLineEdit* field;
        const char16_t* message;
    } checks[] = {
        {isBlank(TX_USERNAME), TX_USERNAME, u"貴館名が未入力です。"},
        {tooLong(TX_USERNAME), TX_USERNAME,
         u"貴館名の入力可能な文字数（全角25文字以内）を超過してます。"},
        {isBlank(TX_POSTNOXX), TX_POSTNOXX, u"郵便番号が未入力です。"},
        {isBlank(TX_USRADRS1), TX_USRADRS1, u"所在地１が未入力です。"},
        {tooLong(TX_USRADRS1), TX_USRADRS1,
         u"所在地１の入力可能な文字数（全角25文字以内）を超過してます。"},
        {tooLong(TX_USRADRS2), TX_USRADRS2,
         u"所在地２の入力可能な文字数（全角25文字以内）を超過してます。"},
        {isBlank(TX_USRTELNO), TX_USRTELNO, u"電話番号が未入力です。"},
        {isBlank(TX_USRFAXNO), TX_USRFAXNO, u"FAX番号が未入力です。"},
        {badRegistrationNumber(TX_TOROKUNO), TX_TOROKUNO,
         u"登録番号は「T」に続けて13桁の数字で入力してください。"},
    };
    for (const auto& check : checks) {
        if (check.failed) {
            showMessage(QString::fromUtf16(check.message), MsgButtons::Ok, MsgIcon::Exclamation);
            check.field->setFocus();
            return false;
        }
    }
    return true;
}

bool InnProfileWindow::acceptCheckDigit() {
    const QString number = registrationNumber(TX_TOROKUNO);
    if (number.isEmpty() || RegistrationCheckDigitMatches(number))
        return true;
    constexpr int noPreselected = 1;
    if (showMessage(QStringLiteral("登録番号のチェックデジットが一致しません。"
                                   "通知書の登録番号と照合してください。\n"
                                   "このまま保存しますか。"),
                    MsgButtons::YesNo, MsgIcon::Exclamation, SYSTEM_TITLE,
                    noPreselected) == MsgResult::Yes)
        return true;
    TX_TOROKUNO->setFocus();
    return false;
}

void InnProfileWindow::save() {
    if (!confirmSave() || !checkInput() || !acceptCheckDigit())
        return;
    QStringList values;
    for (const QLineEdit* field : {TX_USERNAME, TX_POSTNOXX, TX_USRADRS1, TX_USRADRS2, TX_USRTELNO,
                                   TX_USRFAXNO, TX_USREMAIL, TX_USRURLXX})
        values << ToSqlLiteral(field->text());
    const QString stamp = u'\'' + CurrentStamp() + u'\'';
    values << stamp << stamp;
    const QString number = registrationNumber(TX_TOROKUNO);
    SaveTransaction transaction;
    if (transaction.begin() && transaction.exec(QStringLiteral("DELETE FROM T_KVX_HOTEL")) &&
        transaction.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES (") + values.join(u',') +
                         u')') &&
        storeInvoiceSetting(transaction, QStringLiteral("TOROKUNO"), ToSqlLiteral(number)) &&
        transaction.commit()) {
        TX_TOROKUNO->setText(number);
        showMessage(QStringLiteral("正常に保存しました。"), MsgButtons::Ok, MsgIcon::Information);
    }
}

} // namespace kvx
