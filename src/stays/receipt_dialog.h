// FR_PRRYOSYU 領収書印刷 — which receipt numbers of the stay to print: one entry per number
// with open lines; 全選択 chooses all, 実行 hands the choice over in G_RYOSYUINFO (each number
// followed by a tab) and closes. The choice is emptied when the dialog opens, so closing it
// any other way prints nothing.
#pragma once

#include "stays/stay_key.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace kvx {

class FR_PRRYOSYU : public QDialog {
    Q_OBJECT
public:
    FR_PRRYOSYU(const QList<int>& numbers, QWidget* parent = nullptr);

    QListWidget* list() const { return LS_RYOSYUNO; }
    QPushButton* selectAllButton() const { return BT_ALLCHECK; }
    QPushButton* executeButton() const { return BT_EXECXXXX; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectionChanged();
    void execute();

    QListWidget* LS_RYOSYUNO;
    QPushButton* BT_ALLCHECK;
    QPushButton* BT_EXECXXXX;
};

// The numbers G_RYOSYUINFO holds, in order.
QList<int> ChosenReceiptNumbers();

} // namespace kvx
