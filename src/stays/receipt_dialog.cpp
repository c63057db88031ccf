/*
 * Builds the receipt print dialog in two modes from one private constructor. One mode picks
 * receipt numbers and allows a split payment; the other asks only for the payment method, for a
 * bulk print. Each number becomes a list item carrying the number under Qt::UserRole, which
 * chosenNumbers reads back. payment turns the two method boxes and the amount field into a
 * PaymentChoice, with names looked up in m_methods. An event filter on the controls turns Enter
 * into issuing and digit keys into method choices. 実行 is enabled only while a number is selected,
 * except in the method-only mode, where it starts enabled.
 */
#include "stays/receipt_dialog.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "ime/input_mode.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Whole yen, at most as many digits as a receipt can hold.
constexpr int kAmountDigits = 12;

// Each entry shows the code and name and holds the code as item data, which findData and partOf
// look up.
void fillMethods(QComboBox& box, const QList<PaymentMethod>& methods) {
    for (const PaymentMethod& method : methods)
        box.addItem(QString::number(method.code) + u' ' + method.name, method.code);
}

} // namespace

ReceiptIssueDialog::ReceiptIssueDialog(const QList<int>& numbers,
                                       const QList<PaymentMethod>& methods, QWidget* parent)
    : ReceiptIssueDialog(numbers, methods, false, parent) {}

ReceiptIssueDialog::ReceiptIssueDialog(const QList<PaymentMethod>& methods, QWidget* parent)
    : ReceiptIssueDialog({}, methods, true, parent) {}

ReceiptIssueDialog::ReceiptIssueDialog(const QList<int>& numbers,
                                       const QList<PaymentMethod>& methods, bool methodOnly,
                                       QWidget* parent)
    : QDialog(parent), m_methods(methods), LS_RYOSYUNO(new QListWidget(this)),
      CB_SIHARAI1(new QComboBox(this)), CB_SIHARAI2(new QComboBox(this)),
      TX_SIHAKIN2(new QLineEdit(this)),
      BT_ALLCHECK(new QPushButton(QStringLiteral("全選択"), this)),
      BT_EXECXXXX(new QPushButton(QStringLiteral("実行"), this)) {
    setObjectName(QStringLiteral("FR_PRRYOSYU"));
    setWindowTitle(QStringLiteral("領収書印刷"));
    LS_RYOSYUNO->setObjectName(QStringLiteral("LS_RYOSYUNO"));
    // MultiSelection toggles an item on each click without modifier keys.
    LS_RYOSYUNO->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int n : numbers) {
        auto* item =
            new QListWidgetItem(QStringLiteral("領収書No.") + QString::number(n), LS_RYOSYUNO);
        item->setData(Qt::UserRole, n);
    }
    CB_SIHARAI1->setObjectName(QStringLiteral("CB_SIHARAI1"));
    fillMethods(*CB_SIHARAI1, methods);
    // The box starts on the cash method, or on the first entry when cash is not among the methods
    // (findData gives -1).
    CB_SIHARAI1->setCurrentIndex(std::max(0, CB_SIHARAI1->findData(kCashMethod)));
    CB_SIHARAI2->setObjectName(QStringLiteral("CB_SIHARAI2"));
    // Index 0 is the empty entry with data 0, and both payment and the enable handler treat any
    // index above 0 as a split.
    CB_SIHARAI2->addItem(QString(), 0); // no split
    fillMethods(*CB_SIHARAI2, methods);
    TX_SIHAKIN2->setObjectName(QStringLiteral("TX_SIHAKIN2"));
    // The field accepts only up to 12 digits, or nothing, so the text that payment converts holds
    // digits alone.
    TX_SIHAKIN2->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kAmountDigits)), TX_SIHAKIN2));
    TX_SIHAKIN2->setAlignment(Qt::AlignRight);
    // The field is enabled only while a second method is chosen, by the currentIndexChanged
    // handler below.
    TX_SIHAKIN2->setEnabled(false);
    setJapaneseInput(TX_SIHAKIN2, false);
    BT_ALLCHECK->setObjectName(QStringLiteral("BT_ALLCHECK"));
    BT_EXECXXXX->setObjectName(QStringLiteral("BT_EXECXXXX"));
    // In the numbered mode the button waits for a selection, which selectionChanged turns into
    // enabling it.
    BT_EXECXXXX->setEnabled(methodOnly);
    // Neither button is auto-default, so Enter reaches the key handling instead of pressing a
    // button.
    for (QPushButton* button : {BT_ALLCHECK, BT_EXECXXXX})
        button->setAutoDefault(false);

    auto* numbersLabel = new QLabel(QStringLiteral("印刷対象の領収書番号選択"), this);
    auto* payment = new QGridLayout;
    payment->addWidget(new QLabel(QStringLiteral("支払方法"), this), 0, 0);
    payment->addWidget(CB_SIHARAI1, 0, 1, 1, 3);
    auto* splitLabel = new QLabel(QStringLiteral("分割払い"), this);
    auto* amountLabel = new QLabel(QStringLiteral("金額"), this);
    payment->addWidget(splitLabel, 1, 0);
    payment->addWidget(CB_SIHARAI2, 1, 1);
    payment->addWidget(amountLabel, 1, 2);
    payment->addWidget(TX_SIHAKIN2, 1, 3);
    payment->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_ALLCHECK);
    buttons->addStretch();
    buttons->addWidget(BT_EXECXXXX);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(numbersLabel);
    layout->addWidget(LS_RYOSYUNO);
    layout->addLayout(payment);
    layout->addLayout(buttons);
    // A bulk print pays each receipt in full: no numbers to choose, no split.
    for (QWidget* part : QList<QWidget*>{numbersLabel, LS_RYOSYUNO, BT_ALLCHECK, splitLabel,
                                         CB_SIHARAI2, amountLabel, TX_SIHAKIN2})
        part->setVisible(!methodOnly);

    // Filtering these controls lets Enter and digits be handled before the focused widget consumes
    // them.
    for (QWidget* control : QList<QWidget*>{LS_RYOSYUNO, CB_SIHARAI1, CB_SIHARAI2, TX_SIHAKIN2,
                                            BT_ALLCHECK, BT_EXECXXXX})
        control->installEventFilter(this);
    connect(LS_RYOSYUNO, &QListWidget::itemSelectionChanged, this,
            &ReceiptIssueDialog::selectionChanged);
    connect(CB_SIHARAI2, &QComboBox::currentIndexChanged, this,
            [this](int index) { TX_SIHAKIN2->setEnabled(index > 0); });
    connect(BT_ALLCHECK, &QPushButton::clicked, this, [this] { LS_RYOSYUNO->selectAll(); });
    connect(BT_EXECXXXX, &QPushButton::clicked, this, &QDialog::accept);
    resize(340, methodOnly ? 120 : 300);
    CenterForm(*this);
    // A single number needs no choice: the method is all there is to answer.
    if (numbers.size() == 1 || methodOnly) {
        // selectAll fires itemSelectionChanged, which enables 実行 when there is an item; in the
        // method-only mode the list is empty and the button stays enabled from
        // setEnabled(methodOnly).
        LS_RYOSYUNO->selectAll();
        CB_SIHARAI1->setFocus();
    } else {
        LS_RYOSYUNO->setFocus();
        // NoUpdate makes row 0 current without selecting it, so 実行 stays disabled until the user
        // chooses.
        LS_RYOSYUNO->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
}

QList<int> ReceiptIssueDialog::chosenNumbers() const {
    QList<int> numbers;
    // The list is walked in row order, so the numbers come out in list order whatever order they
    // were clicked in.
    for (int row = 0; row < LS_RYOSYUNO->count(); ++row) {
        const QListWidgetItem* item = LS_RYOSYUNO->item(row);
        if (item->isSelected())
            numbers.append(item->data(Qt::UserRole).toInt());
    }
    return numbers;
}

PaymentPart ReceiptIssueDialog::partOf(const QComboBox* box) const {
    const int code = box->currentData().toInt();
    for (const PaymentMethod& method : m_methods) {
        if (method.code == code)
            return {code, method.name, std::nullopt};
    }
    // A code not among m_methods, such as the no-split entry's 0, gives a default PaymentPart.
    return {};
}

PaymentChoice ReceiptIssueDialog::payment() const {
    // The first part never carries an amount: it takes whatever the second part leaves.
    PaymentChoice choice{partOf(CB_SIHARAI1)};
    if (CB_SIHARAI2->currentIndex() > 0) {
        PaymentPart second = partOf(CB_SIHARAI2);
        // An empty field leaves the second amount as nullopt; otherwise the digits are whole yen,
        // so "5000" gives Currency::fromYen(5000).
        if (!TX_SIHAKIN2->text().isEmpty())
            second.amount = Currency::fromYen(TX_SIHAKIN2->text().toLongLong());
        choice.append(second);
    }
    return choice;
}

void ReceiptIssueDialog::selectionChanged() {
    BT_EXECXXXX->setEnabled(!LS_RYOSYUNO->selectedItems().isEmpty());
}

bool ReceiptIssueDialog::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses pass on to QDialog unchanged.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isEnterKey(*key)) {
        // Enter is consumed even while 実行 is disabled, so it never reaches the control with focus.
        enter();
        return true;
    }
    // A digit chooses the method of that code; 0 in the split's list takes the split back.
    auto* box = qobject_cast<QComboBox*>(watched);
    // Only the keypad modifier is masked off, so keypad digits act like the top-row digits while
    // digits with Shift or Ctrl pass on.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (box && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && modifiers == Qt::NoModifier) {
        // The digit is matched against the item data, which is the method code; in CB_SIHARAI2 the
        // digit 0 finds the no-split entry. A digit with no matching code is still consumed, so it
        // never types into the box.
        const int index = box->findData(key->key() - Qt::Key_0);
        if (index >= 0)
            box->setCurrentIndex(index);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReceiptIssueDialog::keyPressEvent(QKeyEvent* event) {
    // Enter that reaches the dialog itself, outside the filtered controls, is handled the same
    // way.
    if (isEnterKey(*event)) {
        enter();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReceiptIssueDialog::enter() {
    // Enter issues from wherever the focus is, once there is something to issue.
    if (BT_EXECXXXX->isEnabled())
        accept();
}

} // namespace kvx
