#include "register/register_window.h"

#include "forms/form_layout.h"
#include "forms/modal.h"
#include "postal/address_lookup.h"
#include "messages/message_box.h"
#include "register/allergy_dialog.h"
#include "register/allergy_mark.h"
#include "register/countries.h"
#include "register/passport_images.h"
#include "register/register_completion.h"
#include "register/register_entry_rows.h"
#include "register/register_rows.h"
#include "register/registration_card_print.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace kvx {

namespace {

const QString kUnsaved =
    QStringLiteral("宿泊者名簿は編集されています。変更を破棄して終了しますか？");

QLineEdit* field(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// The full-size view of a passport copy.
class PassportView : public QDialog {
public:
    PassportView(const QPixmap& image, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("FR_PASSVIEW"));
        setWindowTitle(QStringLiteral("旅券の写し"));
        auto* label = new QLabel(this);
        label->setPixmap(image);
        auto* scroll = new QScrollArea(this);
        scroll->setWidget(label);
        auto* close = new QPushButton(QStringLiteral("閉じる"), this);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(scroll, 1);
        layout->addWidget(close, 0, Qt::AlignRight);
        resize(900, 700);
    }
};

} // namespace

RegisterWindow::RegisterWindow(const StayKey& stay, QWidget* parent)
    : FunctionKeyForm(parent), m_stay(stay) {
    setObjectName(QStringLiteral("FR_MEIBOXXX"));
    setWindowTitle(QStringLiteral("宿泊者名簿"));
    buildLayout();
    loadRegister();
    CenterForm(*this);
    // The cursor where the law still asks for something, else on the first name.
    if (!goToFirstGap(false))
        TX_SIMEI1XX->setFocus();
}

void RegisterWindow::buildLayout() {
    LB_STAYINFO = new QLabel(this);
    LB_STAYINFO->setObjectName(QStringLiteral("LB_STAYINFO"));
    LS_MEIBOXXX = new QListWidget(this);
    LS_MEIBOXXX->setObjectName(QStringLiteral("LS_MEIBOXXX"));
    LS_MEIBOXXX->setMinimumWidth(360); // room for an allergy beside the name

    auto* form = new QWidget(this);
    TX_SIMEI1XX = field(form, "TX_SIMEI1XX", 50);
    TX_SIMEI2XX = field(form, "TX_SIMEI2XX", 50);
    TX_KANAXXXX = field(form, "TX_KANAXXXX", 100);
    TX_POSTNOXX = field(form, "TX_POSTNOXX", 10);
    TX_ADRS1XXX = field(form, "TX_ADRS1XXX", 100);
    TX_ADRS2XXX = field(form, "TX_ADRS2XXX", 100);
    TX_ADRS3XXX = field(form, "TX_ADRS3XXX", 100);
    TX_TELNOXXX = field(form, "TX_TELNOXXX", 20);
    TX_MAILADRX = field(form, "TX_MAILADRX", 100);
    CK_GAIKOKUX = new QCheckBox(QStringLiteral("日本国内に住所を有しない外国人"), form);
    CK_GAIKOKUX->setObjectName(QStringLiteral("CK_GAIKOKUX"));
    CB_KOKUSEKI = new QComboBox(form);
    CB_KOKUSEKI->setObjectName(QStringLiteral("CB_KOKUSEKI"));
    CB_KOKUSEKI->setEditable(true);
    CB_KOKUSEKI->setInsertPolicy(QComboBox::NoInsert);
    CB_KOKUSEKI->addItem(QString(), QString());
    for (const Country& country : Countries())
        CB_KOKUSEKI->addItem(country.name + QStringLiteral("（") + country.code + u'）',
                             country.code);
    CB_KOKUSEKI->completer()->setFilterMode(Qt::MatchContains);
    CB_KOKUSEKI->completer()->setCompletionMode(QCompleter::PopupCompletion);
    TX_PASSNOXX = field(form, "TX_PASSNOXX", 20);
    LB_PASSIMGX = new QLabel(form);
    LB_PASSIMGX->setObjectName(QStringLiteral("LB_PASSIMGX"));
    LB_PASSIMGX->setFixedSize(240, 170);
    LB_PASSIMGX->setAlignment(Qt::AlignCenter);
    LB_PASSIMGX->setFrameShape(QFrame::Box);
    LB_PASSIMGX->setAcceptDrops(true);
    LB_PASSIMGX->installEventFilter(this);

    auto* fields = new QFormLayout(form);
    auto* names = new QHBoxLayout;
    names->addWidget(TX_SIMEI1XX);
    names->addWidget(TX_SIMEI2XX);
    fields->addRow(QStringLiteral("氏名（姓・名）"), names);
    fields->addRow(QStringLiteral("フリガナ"), TX_KANAXXXX);
    fields->addRow(QStringLiteral("郵便番号"), TX_POSTNOXX);
    fields->addRow(QStringLiteral("住所１（都道府県・国）"), TX_ADRS1XXX);
    fields->addRow(QStringLiteral("住所２"), TX_ADRS2XXX);
    fields->addRow(QStringLiteral("住所３"), TX_ADRS3XXX);
    fields->addRow(QStringLiteral("電話番号"), TX_TELNOXXX);
    fields->addRow(QStringLiteral("メールアドレス"), TX_MAILADRX);
    fields->addRow(QString(), CK_GAIKOKUX);
    fields->addRow(QStringLiteral("国籍"), CB_KOKUSEKI);
    fields->addRow(QStringLiteral("旅券番号"), TX_PASSNOXX);
    fields->addRow(QStringLiteral("旅券の写し（F6 選択・ドロップ、F7 拡大）"), LB_PASSIMGX);

    auto* middle = new QHBoxLayout;
    middle->addWidget(LS_MEIBOXXX);
    middle->addWidget(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB_STAYINFO);
    layout->addLayout(middle, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{kAddKey, QStringLiteral("追加(F1)")},
                         {kRemoveKey, QStringLiteral("削除(F4)")},
                         {kSaveKey, QStringLiteral("保存(F5)")},
                         {kImageKey, QStringLiteral("旅券画像(F6)")},
                         {kViewKey, QStringLiteral("画像表示(F7)")},
                         {kCardKey, QStringLiteral("宿泊カード(F8)")},
                         {kAllergyKey, QStringLiteral("アレルギー(F9)")},
                         {kCloseKey, QStringLiteral("戻る(F12)")}});
    connect(functionButton(kAddKey), &QPushButton::clicked, this, &RegisterWindow::addPerson);
    connect(functionButton(kRemoveKey), &QPushButton::clicked, this, &RegisterWindow::removePerson);
    connect(functionButton(kSaveKey), &QPushButton::clicked, this, [this] {
        if (save())
            showMessage(QStringLiteral("正常に保存されました。"), MsgButtons::Ok,
                        MsgIcon::Information);
    });
    connect(functionButton(kImageKey), &QPushButton::clicked, this,
            &RegisterWindow::choosePassportImage);
    connect(functionButton(kViewKey), &QPushButton::clicked, this,
            &RegisterWindow::viewPassportImage);
    connect(functionButton(kCardKey), &QPushButton::clicked, this, &RegisterWindow::printCard);
    connect(functionButton(kAllergyKey), &QPushButton::clicked, this,
            &RegisterWindow::enterAllergy);
    connect(LS_MEIBOXXX, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_loading && row >= 0)
            choosePerson(row);
    });
    for (QLineEdit* edit : {TX_SIMEI1XX, TX_SIMEI2XX, TX_KANAXXXX, TX_POSTNOXX, TX_ADRS1XXX,
                            TX_ADRS2XXX, TX_ADRS3XXX, TX_TELNOXXX, TX_MAILADRX, TX_PASSNOXX}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_edited = true;
            takePerson();
            refreshList();
        });
    }
    LookUpOnEnter(*this, *TX_POSTNOXX, [this](const AddressEntry& entry) {
        TX_ADRS1XXX->setText(entry.adrs1);
        TX_ADRS2XXX->setText(AddressRest(entry));
        m_edited = true;
        takePerson();
        refreshList();
        TX_ADRS3XXX->setFocus(); // the house number comes next
    });
    connect(CK_GAIKOKUX, &QCheckBox::toggled, this, [this] {
        if (m_loading)
            return;
        m_edited = true;
        takePerson();
        refreshForeignFields();
        refreshList();
    });
    connect(CB_KOKUSEKI, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        m_edited = true;
        takePerson();
        refreshList();
    });
}

void RegisterWindow::loadRegister() {
    const RegisterStay stay = ReadRegisterStay(m_stay);
    m_partySize = stay.partySize;
    OpenedRegister opened = OpenRegister(m_stay);
    m_persons = std::move(opened.persons);
    loadAllergies();
    LB_STAYINFO->setText(RegisterStayCaption(m_stay, stay));
    m_current = -1;
    refreshList();
    choosePerson(0);
    m_edited = opened.offered;
}

void RegisterWindow::refreshList() {
    m_loading = true;
    while (LS_MEIBOXXX->count() > m_persons.size())
        delete LS_MEIBOXXX->takeItem(LS_MEIBOXXX->count() - 1);
    for (qsizetype i = 0; i < m_persons.size(); ++i) {
        const RegisterPerson& p = m_persons[i];
        QString text = QString::number(i + 1) + QStringLiteral(". ") + p.fullName();
        if (!MissingRegisterItems(p).isEmpty())
            text += QStringLiteral("　＊未記入");
        if (const QString mark = AllergyMark(m_allergies.value(p.lineNo), p.fullName());
            !mark.isEmpty())
            text += QStringLiteral("　") + mark;
        if (i >= LS_MEIBOXXX->count())
            LS_MEIBOXXX->addItem(text);
        else
            LS_MEIBOXXX->item(int(i))->setText(text);
        LS_MEIBOXXX->item(int(i))->setToolTip(text); // a long entry in full
    }
    LS_MEIBOXXX->setCurrentRow(m_current);
    m_loading = false;
}

void RegisterWindow::choosePerson(int index) {
    if (index < 0 || index >= m_persons.size() || index == m_current)
        return;
    if (m_current >= 0)
        takePerson();
    m_current = index;
    showPerson();
    m_loading = true;
    LS_MEIBOXXX->setCurrentRow(index);
    m_loading = false;
}

void RegisterWindow::showPerson() {
    m_loading = true;
    const RegisterPerson p = m_current >= 0 ? m_persons[m_current] : RegisterPerson();
    TX_SIMEI1XX->setText(p.name1);
    TX_SIMEI2XX->setText(p.name2);
    TX_KANAXXXX->setText(p.kana);
    TX_POSTNOXX->setText(p.postNo);
    TX_ADRS1XXX->setText(p.adrs1);
    TX_ADRS2XXX->setText(p.adrs2);
    TX_ADRS3XXX->setText(p.adrs3);
    TX_TELNOXXX->setText(p.telNo);
    TX_MAILADRX->setText(p.mail);
    CK_GAIKOKUX->setChecked(p.nonResident);
    CB_KOKUSEKI->setCurrentIndex(std::max(0, CB_KOKUSEKI->findData(p.nationality)));
    TX_PASSNOXX->setText(p.passportNo);
    m_loading = false;
    refreshForeignFields();
    refreshThumbnail();
}

void RegisterWindow::takePerson() {
    if (m_current < 0 || m_current >= m_persons.size())
        return;
    RegisterPerson& p = m_persons[m_current];
    p.name1 = TX_SIMEI1XX->text();
    p.name2 = TX_SIMEI2XX->text();
    p.kana = TX_KANAXXXX->text();
    p.postNo = TX_POSTNOXX->text();
    p.adrs1 = TX_ADRS1XXX->text();
    p.adrs2 = TX_ADRS2XXX->text();
    p.adrs3 = TX_ADRS3XXX->text();
    p.telNo = TX_TELNOXXX->text();
    p.mail = TX_MAILADRX->text();
    p.nonResident = CK_GAIKOKUX->isChecked();
    // A typed name or code counts as well as a choice from the list.
    const QString typed = CB_KOKUSEKI->currentText().trimmed();
    const int listed = CB_KOKUSEKI->findText(typed);
    p.nationality = listed >= 0 ? CB_KOKUSEKI->itemData(listed).toString() : CountryCode(typed);
    p.passportNo = TX_PASSNOXX->text();
}

void RegisterWindow::refreshForeignFields() {
    const bool foreign = CK_GAIKOKUX->isChecked();
    CB_KOKUSEKI->setEnabled(foreign);
    TX_PASSNOXX->setEnabled(foreign);
    LB_PASSIMGX->setEnabled(foreign);
    functionButton(kImageKey)->setEnabled(foreign);
}

void RegisterWindow::refreshThumbnail() {
    const QString name = m_current >= 0 ? m_persons[m_current].passportImage : QString();
    const QPixmap image = name.isEmpty() ? QPixmap() : QPixmap(PassportImagePath(name));
    if (image.isNull()) {
        LB_PASSIMGX->setPixmap(QPixmap());
        LB_PASSIMGX->setText(name.isEmpty() ? QStringLiteral("（なし）")
                                            : QStringLiteral("（画像を表示できません）"));
    } else {
        LB_PASSIMGX->setPixmap(image.scaled(LB_PASSIMGX->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
    }
    functionButton(kViewKey)->setEnabled(!image.isNull());
}

void RegisterWindow::addPerson() {
    takePerson();
    const RegisterPerson companion = NewCompanion(m_persons);
    m_persons << companion;
    m_edited = true;
    refreshList();
    choosePerson(int(m_persons.size() - 1));
    TX_SIMEI1XX->setFocus();
}

void RegisterWindow::removePerson() {
    if (const QString problem = RegisterLineRemovalProblem(m_current); !problem.isEmpty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (showMessage(QString::number(m_current + 1) +
                        QStringLiteral("人目の記載を削除してもよろしいですか？"),
                    MsgButtons::OkCancel, MsgIcon::Information, SYSTEM_TITLE,
                    kCancelPreselected) != MsgResult::Ok)
        return;
    m_persons.removeAt(m_current);
    m_current = -1;
    m_edited = true;
    refreshList();
    choosePerson(0);
}

bool RegisterWindow::goToFirstGap(bool addMissingPerson) {
    for (qsizetype i = 0; i < m_persons.size(); ++i) {
        const QStringList missing = MissingRegisterItems(m_persons[i]);
        if (missing.isEmpty())
            continue;
        choosePerson(int(i));
        const QString& first = missing.first();
        QWidget* target = first == u"氏名"       ? TX_SIMEI1XX
                          : first == u"住所"     ? TX_ADRS1XXX
                          : first == u"連絡先"   ? TX_TELNOXXX
                          : first == u"国籍"     ? static_cast<QWidget*>(CB_KOKUSEKI)
                          : first == u"旅券番号" ? static_cast<QWidget*>(TX_PASSNOXX)
                                                 : functionButton(kImageKey);
        target->setFocus();
        return true;
    }
    if (!addMissingPerson || int(m_persons.size()) >= m_partySize)
        return false;
    addPerson(); // only persons are missing
    return true;
}

bool RegisterWindow::save() {
    takePerson();
    if (RegisterGapsAsked(m_stay, QDate::currentDate())) {
        if (AskToCompleteRegister(m_persons, m_partySize) == RegisterAnswer::GoBack) {
            goToFirstGap(true);
            return false;
        }
    }
    if (!SaveRegister(m_stay, m_persons))
        return false;
    // Copies taken in and then replaced before this save belong to nobody.
    RemovePassportImages(OrphanedPassportImages(m_unsavedImages, m_persons));
    m_unsavedImages.clear();
    m_edited = false;
    const int current = m_current;
    m_persons = LoadRegister(m_stay).value_or(m_persons);
    loadAllergies();
    m_current = -1;
    refreshList();
    choosePerson(std::min(current, int(m_persons.size() - 1)));
    return true;
}

bool RegisterWindow::attachPassportImage(const QString& path) {
    if (m_current < 0 || !CK_GAIKOKUX->isChecked()) {
        showMessage(
            QStringLiteral("旅券の写しは「日本国内に住所を有しない外国人」の方に付けます。"),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const StoredImage stored = StorePassportImage(path);
    if (!stored.error.isEmpty()) {
        showMessage(stored.error, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    takePerson();
    m_persons[m_current].passportImage = stored.fileName;
    m_unsavedImages << stored.fileName;
    m_edited = true;
    refreshThumbnail();
    refreshList();
    return true;
}

void RegisterWindow::choosePassportImage() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("旅券の写しを選択"), QString(),
        QStringLiteral("画像 (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;すべて (*)"));
    if (!path.isEmpty())
        attachPassportImage(path);
}

void RegisterWindow::viewPassportImage() {
    if (m_current < 0 || m_persons[m_current].passportImage.isEmpty())
        return;
    const QPixmap image(PassportImagePath(m_persons[m_current].passportImage));
    if (image.isNull())
        return;
    PassportView view(image, this);
    showModal(view);
}

void RegisterWindow::printCard() {
    if (m_edited) {
        if (showMessage(QStringLiteral("未保存のデータが存在します。宿泊カード印刷前にデータを保存"
                                       "してもよろしいですか？"),
                        MsgButtons::OkCancel) != MsgResult::Ok ||
            !save())
            return;
    }
    PrintRegistrationCard(m_stay, this);
}

void RegisterWindow::loadAllergies() {
    m_allergies.clear();
    for (const PersonAllergy& allergy : LoadStayAllergies(m_stay).value_or(QList<PersonAllergy>()))
        m_allergies.insert(allergy.lineNo, allergy);
}

void RegisterWindow::enterAllergy() {
    if (m_current < 0)
        return;
    takePerson();
    // The entry is kept on the stored line, so the line must be stored as it is shown.
    if (m_edited || m_persons[m_current].lineNo <= 0) {
        if (showMessage(QStringLiteral("アレルギー・お子様食の入力の前に宿泊者名簿を保存します。"
                                       "よろしいですか？"),
                        MsgButtons::OkCancel) != MsgResult::Ok ||
            !save())
            return;
    }
    const RegisterPerson& person = m_persons[m_current];
    AllergyDialog dialog(m_stay, person, m_allergies.value(person.lineNo), this);
    if (showModal(dialog) != QDialog::Accepted)
        return;
    loadAllergies();
    refreshList();
}

bool RegisterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LB_PASSIMGX) {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (drag->mimeData()->hasUrls() && CK_GAIKOKUX->isChecked())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                drop->acceptProposedAction();
                attachPassportImage(urls.first().toLocalFile());
            }
            return true;
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

void RegisterWindow::closeEvent(QCloseEvent* event) {
    if (m_edited &&
        showMessage(kUnsaved, MsgButtons::OkCancel, MsgIcon::Exclamation) != MsgResult::Ok) {
        event->ignore();
        return;
    }
    // Copies made for a register that was not saved belong to nobody.
    RemovePassportImages(m_unsavedImages);
    m_unsavedImages.clear();
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
