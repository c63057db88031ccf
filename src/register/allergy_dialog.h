// FR_ARERUGIX アレルギー・お子様食 — what the kitchen must know of one person of the register:
// the allergens of food labelling in two groups (the 8 a label must show, then the 20 it
// should), anything else as text, and a child's meal. Tab walks the boxes, Space ticks one,
// Enter stores from anywhere (on キャンセル it cancels), Esc stores nothing. The person's
// register line must be stored: the entry is kept on that line.
#pragma once

#include "keys/stay_key.h"
#include "register/person_allergies.h"
#include "register/register_person.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kvx {

class AllergyDialog : public QDialog {
    Q_OBJECT
public:
    // The person of register line `person.lineNo` of the stay, with the entry stored so far.
    AllergyDialog(const StayKey& stay, const RegisterPerson& person, const PersonAllergy& stored,
                  QWidget* parent = nullptr);

    // The entry as ticked and typed.
    PersonAllergy allergy() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    StayKey m_stay;
    int m_lineNo = 0;
    QMap<int, QCheckBox*> m_allergens; // by code
    QLineEdit* TX_SONOTAXX;
    QCheckBox* CK_KODOMOXX;
    QPushButton* BT_OKXXXXXX;
    QPushButton* BT_CANCELXX;
};

} // namespace kvx
