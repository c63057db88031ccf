#include "reports/report_window.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

ReportWindow::ReportWindow(const QString& name, const QString& caption, const QString& message,
                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("LB_MSGXXXXX"));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_inputs = new QVBoxLayout;
    layout->addLayout(m_inputs, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    QPushButton* printButton = makeButton(QStringLiteral("BT_PRINTXXX"), QStringLiteral("印刷"));
    QPushButton* endButton = makeButton(QStringLiteral("BT_ENDXXXXX"), QStringLiteral("終了"));
    m_buttons->addWidget(printButton);
    m_buttons->addWidget(endButton);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(endButton, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* ReportWindow::makeButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter is the window's, by the common convention
    button->setMinimumWidth(96);
    return button;
}

QPushButton* ReportWindow::addButton(const QString& name, const QString& caption) {
    QPushButton* button = makeButton(name, caption);
    m_buttons->insertWidget(m_buttons->count() - 2, button); // before "印刷" and "終了"
    return button;
}

void ReportWindow::finishLayout() {
    adjustSize();
    resize(std::max(width(), 520), height());
    CenterForm(*this);
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12 || isEscapeKey(*event)) {
        close();
        return;
    }
    if (isEnterKey(*event)) {
        QWidget* focus = focusWidget();
        if (focus && m_lastField && (focus == m_lastField || m_lastField->isAncestorOf(focus)))
            print();
        else
            enterMovesOnOrPresses(focus);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept(); // never the dialog's own reject or default button
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kvx
