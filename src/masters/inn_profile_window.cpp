/*
 * Lays out the profile line edits and the meal-default fields, loads both on construction and
 * saves them on F5. fields() is the one mapping between InnProfile members and their edits; it
 * fills the edits, reads them back and focuses the field a failed check names. The save runs the
 * confirmation, the profile checks and the check-digit question, then parses the meal times before
 * any writing. The meal defaults are stored after the profile's commit and separately from it.
 */
#include "masters/inn_profile_window.h"

#include "forms/form_layout.h"
#include "ime/input_mode.h"
#include "masters/inn_profile_rows.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

InnProfileWindow::InnProfileWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_RIYOMNTX"));
    setWindowTitle(QStringLiteral("利用者マスタ保守"));

    auto* form = new QFormLayout;
    // The caption's object name reuses the edit's name after its three-letter prefix: TX_USERNAME
    // gets LB_USERNAME. The flag turns Japanese input on for name and address fields.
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

    auto* meals = new QFormLayout;
    TX_YUSYOKUJ = new QLineEdit(this);
    TX_YUSYOKUJ->setObjectName(QStringLiteral("TX_YUSYOKUJ"));
    TX_CHOSYOKU = new QLineEdit(this);
    TX_CHOSYOKU->setObjectName(QStringLiteral("TX_CHOSYOKU"));
    // Five characters fit "hh:mm". Japanese input is off so the digits arrive half-width.
    for (QLineEdit* time : {TX_YUSYOKUJ, TX_CHOSYOKU}) {
        time->setMaxLength(5);
        time->setFixedWidth(80);
        setJapaneseInput(time, false);
    }
    CB_BASYOXXX = new QComboBox(this);
    CB_BASYOXXX->setObjectName(QStringLiteral("CB_BASYOXXX"));
    meals->addRow(QStringLiteral("夕食時刻"), TX_YUSYOKUJ);
    meals->addRow(QStringLiteral("朝食時刻"), TX_CHOSYOKU);
    meals->addRow(QStringLiteral("食事場所"), CB_BASYOXXX);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(
        QStringLiteral("食事の既定（時刻・場所の指定がない宿泊の調理場連絡表に印刷）"), this));
    layout->addLayout(meals);
    layout->addStretch();
    layout->addWidget(functionKeyBar());

    // Button 4 carries the F5 caption and button 11 the F12 caption. Only F5 is connected here.
    setFunctionCaptions({{4, QStringLiteral("保存(F5)")}, {11, QStringLiteral("終了(F12)")}});
    connect(functionButton(4), &QPushButton::clicked, this, &InnProfileWindow::save);

    CenterForm(*this);
    load();
    setWindowState(Qt::WindowMaximized);
}

// The registration number is included here although kColumns lacks it, so it is loaded, checked
// and focused like the others.
QList<std::pair<QString InnProfile::*, QLineEdit*>> InnProfileWindow::fields() const {
    return {{&InnProfile::name, TX_USERNAME},
            {&InnProfile::postNo, TX_POSTNOXX},
            {&InnProfile::address1, TX_USRADRS1},
            {&InnProfile::address2, TX_USRADRS2},
            {&InnProfile::tel, TX_USRTELNO},
            {&InnProfile::fax, TX_USRFAXNO},
            {&InnProfile::email, TX_USREMAIL},
            {&InnProfile::url, TX_USRURLXX},
            {&InnProfile::registrationNumber, TX_TOROKUNO}};
}

InnProfile InnProfileWindow::typedProfile() const {
    InnProfile profile;
    for (const auto& [member, field] : fields())
        profile.*member = field->text();
    return profile;
}

void InnProfileWindow::load() {
    // Fields are cleared first so a failed read leaves them empty instead of keeping older text.
    for (const auto& [member, field] : fields())
        field->clear();
    if (const std::optional<InnProfile> profile = storedInnProfile()) {
        for (const auto& [member, field] : fields())
            field->setText((*profile).*member);
    }
    // When the defaults cannot be read, a default-constructed MealDefaults fills the times.
    const MealDefaults defaults = LoadMealDefaults().value_or(MealDefaults{});
    TX_YUSYOKUJ->setText(MealTimeText(defaults.dinner));
    TX_CHOSYOKU->setText(MealTimeText(defaults.breakfast));
    CB_BASYOXXX->clear();
    // Item data 0 stands for no place. As the first item, it stays selected unless a place's code
    // matches the stored default.
    CB_BASYOXXX->addItem(QStringLiteral("（指定なし）"), 0);
    for (const MealPlace& place : LoadMealPlaces().value_or(QList<MealPlace>{})) {
        CB_BASYOXXX->addItem(place.name, place.code);
        if (place.code == defaults.place)
            CB_BASYOXXX->setCurrentIndex(CB_BASYOXXX->count() - 1);
    }
}

std::optional<MealDefaults> InnProfileWindow::typedMealDefaults() {
    MealDefaults defaults;
    const std::pair<QLineEdit*, QTime MealDefaults::*> times[] = {
        {TX_YUSYOKUJ, &MealDefaults::dinner}, {TX_CHOSYOKU, &MealDefaults::breakfast}};
    for (const auto& [field, member] : times) {
        defaults.*member = ParseMealTime(field->text().trimmed());
        // Each time field is checked in turn, dinner first. The first invalid one is reported and
        // focused, and later fields are not checked.
        if (!(defaults.*member).isValid()) {
            showMessage(
                (field == TX_YUSYOKUJ ? QStringLiteral("夕食時刻") : QStringLiteral("朝食時刻")) +
                    QStringLiteral("は hh:mm（例 18:30）で入力してください。"),
                MsgButtons::Ok, MsgIcon::Exclamation);
            field->setFocus();
            return std::nullopt;
        }
    }
    // Saving with the first item selected stores place 0.
    defaults.place = CB_BASYOXXX->currentData().toInt();
    return defaults;
}

bool InnProfileWindow::checkInput() {
    const std::optional<InnProfileProblem> problem = innProfileSaveProblem(typedProfile());
    if (!problem)
        return true;
    showMessage(problem->message, MsgButtons::Ok, MsgIcon::Exclamation);
    // The problem carries the member pointer, so the matching edit is found by comparing members,
    // not messages.
    for (const auto& [member, field] : fields()) {
        if (member == problem->field)
            field->setFocus();
    }
    return false;
}

bool InnProfileWindow::acceptCheckDigit() {
    if (!registrationCheckDigitFails(typedProfile()))
        return true;
    // Index 1 is the second button, No, so pressing Enter keeps the number unsaved.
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
    // Meal times are parsed after the profile checks but before the transaction, so a bad time
    // stops the save before anything is written.
    if (!confirmSave() || !checkInput() || !acceptCheckDigit())
        return;
    const std::optional<MealDefaults> defaults = typedMealDefaults();
    if (!defaults)
        return;
    const InnProfile profile = typedProfile();
    SaveTransaction transaction;
    if (!transaction.begin() || !saveInnProfile(transaction, profile, CurrentStamp()) ||
        !transaction.commit())
        return;
    // After the commit, the field shows the stored, normalized form of the number.
    TX_TOROKUNO->setText(normalizedRegistrationNumber(profile.registrationNumber));
    // The meal defaults are saved outside the profile transaction. If they are refused, the
    // profile remains committed and only the refusal is shown.
    if (const QString refused = SaveMealDefaults(*defaults); !refused.isEmpty()) {
        showMessage(refused, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    showMessage(QStringLiteral("正常に保存しました。"), MsgButtons::Ok, MsgIcon::Information);
}

} // namespace kvx
