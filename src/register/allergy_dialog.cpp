#include "register/allergy_dialog.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "register/allergens.h"
#include "messages/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter is the dialog's, wherever the focus is
    return button;
}

} // namespace

AllergyDialog::AllergyDialog(const StayKey& stay, const RegisterPerson& person,
                             const PersonAllergy& stored, QWidget* parent)
    : QDialog(parent), m_stay(stay), m_lineNo(person.lineNo) {
    setObjectName(QStringLiteral("FR_ARERUGIX"));
    setWindowTitle(QStringLiteral("アレルギー・お子様食"));

    auto* who = new QLabel(
        QString::number(person.lineNo) + QStringLiteral("人目　") + person.fullName(), this);
    who->setObjectName(QStringLiteral("LB_SIMEIXXX"));
    auto* mandatory = new QGroupBox(QStringLiteral("特定原材料（表示義務）"), this);
    auto* recommended = new QGroupBox(QStringLiteral("特定原材料に準ずるもの"), this);
    auto* mandatoryGrid = new QGridLayout(mandatory);
    auto* recommendedGrid = new QGridLayout(recommended);
    int mandatoryCount = 0;
    int recommendedCount = 0;
    // Made in list order, which is also the order Tab walks them.
    for (const Allergen& allergen : Allergens()) {
        QGroupBox* group = allergen.mandatory ? mandatory : recommended;
        auto* box = new QCheckBox(allergen.name, group);
        box->setObjectName(QStringLiteral("CK_ARERU_%1").arg(allergen.code, 2, 10, QChar(u'0')));
        box->setChecked(stored.codes.contains(allergen.code));
        int& count = allergen.mandatory ? mandatoryCount : recommendedCount;
        QGridLayout* grid = allergen.mandatory ? mandatoryGrid : recommendedGrid;
        const int columns = allergen.mandatory ? 4 : 5; // the 8 in two rows, the 20 in four
        grid->addWidget(box, count / columns, count % columns);
        ++count;
        m_allergens.insert(allergen.code, box);
    }
    auto* listDate = new QLabel(QStringLiteral("（消費者庁の一覧、%1 時点）")
                                    .arg(kAllergenListDate.toString(QStringLiteral("yyyy/MM/dd"))),
                                this);

    TX_SONOTAXX = new QLineEdit(stored.otherText, this);
    TX_SONOTAXX->setObjectName(QStringLiteral("TX_SONOTAXX"));
    TX_SONOTAXX->setMaxLength(kMostAllergyTextLength);
    CK_KODOMOXX = new QCheckBox(QStringLiteral("お子様食"), this);
    CK_KODOMOXX->setObjectName(QStringLiteral("CK_KODOMOXX"));
    CK_KODOMOXX->setChecked(stored.childMeal);
    BT_OKXXXXXX = namedButton(QStringLiteral("BT_OKXXXXXX"), QStringLiteral("OK"), this);
    BT_CANCELXX = namedButton(QStringLiteral("BT_CANCELXX"), QStringLiteral("キャンセル"), this);
    connect(BT_OKXXXXXX, &QPushButton::clicked, this, &AllergyDialog::confirm);
    connect(BT_CANCELXX, &QPushButton::clicked, this, &QDialog::reject);

    auto* other = new QHBoxLayout;
    other->addWidget(new QLabel(QStringLiteral("その他"), this));
    other->addWidget(TX_SONOTAXX, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CK_KODOMOXX);
    buttons->addStretch();
    buttons->addWidget(BT_OKXXXXXX);
    buttons->addWidget(BT_CANCELXX);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addWidget(mandatory);
    layout->addWidget(recommended);
    layout->addWidget(listDate, 0, Qt::AlignRight);
    layout->addLayout(other);
    layout->addLayout(buttons);

    CenterForm(*this);
    m_allergens.first()->setFocus();
}

PersonAllergy AllergyDialog::allergy() const {
    PersonAllergy allergy;
    allergy.lineNo = m_lineNo;
    for (auto it = m_allergens.cbegin(); it != m_allergens.cend(); ++it) {
        if (it.value()->isChecked())
            allergy.codes.append(it.key());
    }
    allergy.otherText = TX_SONOTAXX->text().trimmed();
    allergy.childMeal = CK_KODOMOXX->isChecked();
    return allergy;
}

void AllergyDialog::keyPressEvent(QKeyEvent* event) {
    if (isEnterKey(*event)) {
        event->accept();
        if (focusWidget() == BT_CANCELXX)
            reject();
        else
            confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AllergyDialog::confirm() {
    // A refusal leaves the entry open to be corrected or cancelled.
    if (const QString problem = SavePersonAllergy(m_stay, allergy()); !problem.isEmpty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    accept();
}

} // namespace kvx
