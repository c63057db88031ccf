/*
 * Builds the meal and pick-up dialog for one stay from its stored details, the inn's defaults and
 * the list of meal places, and saves what is typed through SaveStayMeals. Blank time fields show
 * the default as placeholder text and are saved as no time. save reads the fields in order and
 * closes the dialog only when the store gives back no refusal.
 */
#include "stays/stay_meals_window.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "meals/stay_meals.h"
#include "messages/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Shows the stored time as text. When the fallback is valid it appears only as placeholder text,
// so a blank field still shows which default applies; the pick-up field passes an invalid fallback
// and so shows none.
QLineEdit* timeField(QWidget* parent, const QString& name, QTime time, QTime fallback) {
    auto* field = new QLineEdit(MealTimeText(time), parent);
    field->setObjectName(name);
    field->setMaxLength(5);
    field->setFixedWidth(80);
    if (fallback.isValid())
        field->setPlaceholderText(MealTimeText(fallback));
    return field;
}

// A time typed, or none for a blank field; false (told, focused) for one that is no time.
bool readTime(QLineEdit* field, const QString& label, QTime& time) {
    const QString text = field->text().trimmed();
    // A blank field gives an invalid QTime, which the caller saves as no time; any other text must
    // parse.
    time = text.isEmpty() ? QTime() : ParseMealTime(text);
    if (text.isEmpty() || time.isValid())
        return true;
    showMessage(label + QStringLiteral("は hh:mm（例 18:30）で入力してください。"), MsgButtons::Ok,
                MsgIcon::Exclamation);
    field->setFocus();
    field->selectAll();
    return false;
}

} // namespace

StayMealsWindow::StayMealsWindow(const StayKey& stay, QWidget* parent)
    : QDialog(parent), m_stay(stay) {
    setObjectName(QStringLiteral("FR_SYOKUJIX"));
    setWindowTitle(QStringLiteral("食事・送迎"));
    // A stay or setting that cannot be read opens the dialog empty instead of failing: value_or
    // gives default-built details and defaults, and an empty place list.
    const StayMealDetails details = LoadStayMeals(stay).value_or(StayMealDetails{});
    const MealDefaults defaults = LoadMealDefaults().value_or(MealDefaults{});
    m_places = LoadMealPlaces().value_or(QList<MealPlace>{});

    CB_BASYOXXX = new QComboBox(this);
    CB_BASYOXXX->setObjectName(QStringLiteral("CB_BASYOXXX"));
    QString defaultPlace;
    for (const MealPlace& place : m_places) {
        if (place.code == defaults.place)
            defaultPlace = place.name;
    }
    // The first entry carries 0, which save stores as no place chosen; it names the default place
    // when a place has the default's code, and stays current when details.place matches no place.
    CB_BASYOXXX->addItem(defaultPlace.isEmpty() ? QStringLiteral("（指定なし）")
                                                : QStringLiteral("（既定：%1）").arg(defaultPlace),
                         0);
    for (const MealPlace& place : m_places) {
        CB_BASYOXXX->addItem(place.name, place.code);
        if (place.code == details.place)
            CB_BASYOXXX->setCurrentIndex(CB_BASYOXXX->count() - 1);
    }
    TX_YUSYOKUJ = timeField(this, QStringLiteral("TX_YUSYOKUJ"), details.dinner, defaults.dinner);
    TX_CHOSYOKU =
        timeField(this, QStringLiteral("TX_CHOSYOKU"), details.breakfast, defaults.breakfast);
    TX_GEIJIXXX = timeField(this, QStringLiteral("TX_GEIJIXXX"), details.pickUp, {});
    TX_BIKOXXXX = new QLineEdit(details.note, this);
    TX_BIKOXXXX->setObjectName(QStringLiteral("TX_BIKOXXXX"));
    TX_BIKOXXXX->setMaxLength(kMostMealNoteLength);
    TX_BIKOXXXX->setMinimumWidth(360);

    auto* ok = new QPushButton(QStringLiteral("保存"), this);
    ok->setObjectName(QStringLiteral("BT_OKXXXXXX"));
    // Neither button becomes the dialog's default when it has focus, so what Enter does is left to
    // keyPressEvent.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BT_CANCELXX"));
    cancel->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("食事場所"), CB_BASYOXXX);
    fields->addRow(QStringLiteral("夕食時刻"), TX_YUSYOKUJ);
    fields->addRow(QStringLiteral("朝食時刻"), TX_CHOSYOKU);
    fields->addRow(QStringLiteral("送迎時刻"), TX_GEIJIXXX);
    fields->addRow(QStringLiteral("調理場への連絡"), TX_BIKOXXXX);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("空欄の時刻は館の既定（薄字）で印刷します。"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &StayMealsWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    CenterForm(*this);
    CB_BASYOXXX->setFocus();
}

void StayMealsWindow::keyPressEvent(QKeyEvent* event) {
    // Enter walks the fields and presses a focused button, as in every window; it never
    // saves from a field.
    if (isEnterKey(*event) && enterMovesOnOrPresses(focusWidget()))
        return;
    QDialog::keyPressEvent(event);
}

void StayMealsWindow::save() {
    StayMealDetails details;
    details.place = CB_BASYOXXX->currentData().toInt();
    // The times are checked in order and the first unreadable one stops the save, so a later bad
    // field is reported only once the earlier one is corrected.
    if (!readTime(TX_YUSYOKUJ, QStringLiteral("夕食時刻"), details.dinner) ||
        !readTime(TX_CHOSYOKU, QStringLiteral("朝食時刻"), details.breakfast) ||
        !readTime(TX_GEIJIXXX, QStringLiteral("送迎時刻"), details.pickUp))
        return;
    details.note = TX_BIKOXXXX->text().trimmed();
    // SaveStayMeals returns the reason it refused and is empty on success; on a refusal the dialog
    // stays open so nothing typed is lost.
    const QString refused = SaveStayMeals(m_stay, details);
    if (!refused.isEmpty()) {
        showMessage(refused, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    accept();
}

} // namespace kvx
