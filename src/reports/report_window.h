// The base of the three print windows of the print menu: the message label LB_MSGXXXXX, the
// window's own input controls, and the buttons BT_PRINTXXX ("印刷") and BT_ENDXXXXX ("終了").
// F12 and Esc close the window; Enter moves on from a field, presses a focused button, and
// prints from the window's last field (the common key convention). The windows keep their
// design size.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace kvx {

class ReportWindow : public QDialog {
    Q_OBJECT
protected:
    ReportWindow(const QString& name, const QString& caption, const QString& message,
                 QWidget* parent);

    // Where a window puts its input controls, between the message and the buttons.
    QVBoxLayout* inputArea() const { return m_inputs; }
    // Adds a button left of "印刷" (the postcards' select-all and deselect-all).
    QPushButton* addButton(const QString& name, const QString& caption);
    // Sizes and centres the window once its controls are in place.
    void finishLayout();
    // Enter in this field prints.
    void setLastField(QWidget* field) { m_lastField = field; }

    virtual void print() = 0;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* makeButton(const QString& name, const QString& caption);

    QVBoxLayout* m_inputs;
    QHBoxLayout* m_buttons;
    QPointer<QWidget> m_lastField;
};

} // namespace kvx
