#include "stays/receipt_dialog.h"

#include "forms/form_layout.h"
#include "zulcom/session_state.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

FR_PRRYOSYU::FR_PRRYOSYU(const QList<int>& numbers, QWidget* parent)
    : QDialog(parent), LS_RYOSYUNO(new QListWidget(this)),
      BT_ALLCHECK(new QPushButton(QStringLiteral("全選択"), this)),
      BT_EXECXXXX(new QPushButton(QStringLiteral("実行"), this)) {
    setObjectName(QStringLiteral("FR_PRRYOSYU"));
    setWindowTitle(QStringLiteral("領収書印刷"));
    G_RYOSYUINFO.clear();
    LS_RYOSYUNO->setObjectName(QStringLiteral("LS_RYOSYUNO"));
    LS_RYOSYUNO->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int n : numbers) {
        auto* item =
            new QListWidgetItem(QStringLiteral("領収書No.") + QString::number(n), LS_RYOSYUNO);
        item->setData(Qt::UserRole, n);
    }
    BT_ALLCHECK->setObjectName(QStringLiteral("BT_ALLCHECK"));
    BT_EXECXXXX->setObjectName(QStringLiteral("BT_EXECXXXX"));
    BT_EXECXXXX->setEnabled(false);
    for (QPushButton* button : {BT_ALLCHECK, BT_EXECXXXX})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_ALLCHECK);
    buttons->addStretch();
    buttons->addWidget(BT_EXECXXXX);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("印刷対象の領収書番号選択"), this));
    layout->addWidget(LS_RYOSYUNO);
    layout->addLayout(buttons);

    connect(LS_RYOSYUNO, &QListWidget::itemSelectionChanged, this, &FR_PRRYOSYU::selectionChanged);
    connect(BT_ALLCHECK, &QPushButton::clicked, this, [this] { LS_RYOSYUNO->selectAll(); });
    connect(BT_EXECXXXX, &QPushButton::clicked, this, &FR_PRRYOSYU::execute);
    resize(300, 260);
    CenterForm(*this);
    LS_RYOSYUNO->setFocus();
    LS_RYOSYUNO->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void FR_PRRYOSYU::selectionChanged() {
    BT_EXECXXXX->setEnabled(!LS_RYOSYUNO->selectedItems().isEmpty());
}

void FR_PRRYOSYU::execute() {
    G_RYOSYUINFO.clear();
    for (int row = 0; row < LS_RYOSYUNO->count(); ++row) {
        const QListWidgetItem* item = LS_RYOSYUNO->item(row);
        if (item->isSelected())
            G_RYOSYUINFO += QString::number(item->data(Qt::UserRole).toInt()) + u'\t';
    }
    accept();
}

void FR_PRRYOSYU::keyPressEvent(QKeyEvent* event) {
    // Space chooses in the list; Enter prints what is chosen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        BT_EXECXXXX->isEnabled()) {
        execute();
        return;
    }
    QDialog::keyPressEvent(event);
}

QList<int> ChosenReceiptNumbers() {
    QList<int> numbers;
    for (const QString& piece : G_RYOSYUINFO.split(u'\t', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

} // namespace kvx
