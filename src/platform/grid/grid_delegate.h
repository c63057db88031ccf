// Draws the cells of a Grid and makes their editors: a line edit for text (its length and
// input mode), for numbers and currency (digits only, range checked when committed), a
// drop-down for list cells. Check boxes and push buttons are drawn here and need no editor.
#pragma once

#include <QStyledItemDelegate>

namespace kvx {

class Grid;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    Grid& m_grid;
};

} // namespace kvx
