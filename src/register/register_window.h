// FR_MEIBOXXX 宿泊者名簿 — the persons of one stay as the guest register keeps them: the stay's
// own guest and the companions, each with name, reading, address and contact, and for a
// foreign guest without an address in Japan the nationality, passport number and a copy of the
// passport (chosen with F6 or dropped on the picture, shown small, F7 full size). F1 adds a
// person, F4 removes the chosen companion, F5 saves (asking first when something the law asks
// for is missing, Yes going back to it), F8 prints the registration card, F9 enters the chosen
// person's allergies and child's meal for the kitchen (the register saved first, as the entry
// is kept on the stored line; the list shows each entry beside its person), F12 closes.
#pragma once

#include "forms/function_key_form.h"
#include "keys/stay_key.h"
#include "register/person_allergies.h"
#include "register/register_person.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kvx {

class RegisterWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kAddKey = 0;
    static constexpr int kRemoveKey = 3;
    static constexpr int kSaveKey = 4;
    static constexpr int kImageKey = 5;
    static constexpr int kViewKey = 6;
    static constexpr int kCardKey = 7;
    static constexpr int kAllergyKey = 8;

    // The stay must be stored; the window reads its register and party.
    explicit RegisterWindow(const StayKey& stay, QWidget* parent = nullptr);

    const QList<RegisterPerson>& persons() const { return m_persons; }
    int currentPerson() const { return m_current; }
    void choosePerson(int index);
    bool isEdited() const { return m_edited; }
    // Copies an image file in as the passport of the person shown (F6 and a drop come here).
    // False when it was refused; the user was told why.
    bool attachPassportImage(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void loadRegister();
    void showPerson();
    void takePerson(); // the fields into m_persons[m_current]
    void refreshList();
    void refreshForeignFields();
    void refreshThumbnail();
    void addPerson();
    void removePerson();
    bool save();
    void choosePassportImage();
    void viewPassportImage();
    void printCard();
    void enterAllergy();
    void loadAllergies();
    // Focus on the first field of the person that the law asks for and is empty; with only
    // persons missing, a person added when `addMissingPerson`. False when it found no gap.
    bool goToFirstGap(bool addMissingPerson);

    StayKey m_stay;
    int m_partySize = 0;
    QList<RegisterPerson> m_persons;
    int m_current = -1;
    bool m_edited = false;
    bool m_loading = false;
    QStringList m_unsavedImages;           // copied in since the last save; removed when not kept
    QHash<int, PersonAllergy> m_allergies; // as stored, by the line a person was read from

    QLabel* LB_STAYINFO;
    QListWidget* LS_MEIBOXXX;
    QLineEdit* TX_SIMEI1XX;
    QLineEdit* TX_SIMEI2XX;
    QLineEdit* TX_KANAXXXX;
    QLineEdit* TX_POSTNOXX;
    QLineEdit* TX_ADRS1XXX;
    QLineEdit* TX_ADRS2XXX;
    QLineEdit* TX_ADRS3XXX;
    QLineEdit* TX_TELNOXXX;
    QLineEdit* TX_MAILADRX;
    QCheckBox* CK_GAIKOKUX;
    QComboBox* CB_KOKUSEKI;
    QLineEdit* TX_PASSNOXX;
    QLabel* LB_PASSIMGX;
};

} // namespace kvx
