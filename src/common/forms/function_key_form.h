// FunctionKeyForm — the base of the windows with function keys. The window sees key presses
// before its controls: F1..F12 press the function buttons 0..11 ("BT_FUNCXXXX_0" ..
// "BT_FUNCXXXX_11") and are consumed, but only when the button has a caption and is enabled;
// a key whose button is blank goes on to the control (so F4 still opens a list). Before a
// button acts, an edit in progress in any grid of the window is committed. Button 11
// closes the window (through close(), so a closeEvent override can guard it, as it guards
// the close box). Esc is the close key too. Enter follows the common key convention
// (forms/key_convention.h): it moves on from an entry field and presses a focused button;
// the function buttons never take the focus, so Enter never saves by accident.
// A window that saved or deleted data is changed(): it closes with the result Changed, so
// that its caller knows to read its list again.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <array>
#include <initializer_list>
#include <utility>

class QPushButton;

namespace kvx {

class FunctionKeyForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFunctionKeys = 12;
    static constexpr int kCloseKey = 11;
    // The result of a window closed after a save or delete; kept apart from Rejected,
    // Accepted and RestoreWindow::Restored.
    static constexpr int Changed = 3;

    explicit FunctionKeyForm(QWidget* parent = nullptr);
    ~FunctionKeyForm() override;

    // The row of twelve buttons, made with the window (all blank); the window places it.
    QWidget* functionKeyBar() const { return m_bar; }
    QPushButton* functionButton(int index) const;
    // Captions as the window shows them ("保存(F5)"); a blank caption makes the key inert.
    void setFunctionCaption(int index, const QString& caption);
    void setFunctionCaptions(std::initializer_list<std::pair<int, QString>> captions);

    // Enter in these fields is left to the field (a search field searches on Enter).
    void setEnterActsIn(std::initializer_list<QWidget*> fields);
    void addEnterActsIn(QWidget* field) { m_enterActsIn.append(field); }

    // Something was saved or deleted while the window was open.
    bool changed() const { return m_changed; }
    // A plain close of a changed window gives Changed; a result of the window's own stands.
    void done(int result) override;

protected:
    void markChanged() { m_changed = true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressFunctionKey(int index);
    bool entersItself(const QWidget* widget) const;

    QWidget* m_bar;
    std::array<QPushButton*, kFunctionKeys> m_buttons{};
    QList<QPointer<QWidget>> m_enterActsIn;
    bool m_changed = false;
};

} // namespace kvx
