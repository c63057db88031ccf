// Reading capture of a name field: while it runs, every conversion the user commits through
// the input method appends its reading, in half-width katakana, to the caller's text.
// The reading of a conversion is the kana typed before it was converted. Text committed
// without conversion, pasted text and deletions add nothing. Events pass on unchanged.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QInputMethodEvent;

namespace kvx {

// Empties reading and starts collecting into it from textBox; a running capture is stopped
// first. reading must outlive the capture.
void StartImeReadCapture(QWidget* textBox, QString& reading);
// Ends the capture; reading keeps what was collected. Without a running capture, nothing.
void StopImeReadCapture();

// The event filter behind the two functions above; usable on its own.
class ImeReadCapture : public QObject {
    Q_OBJECT
public:
    void start(QWidget* textBox, QString& reading);
    void stop();
    bool isRunning() const { return !m_box.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observe(const QInputMethodEvent& event);
    void notePreedit(const QString& preedit);
    void resetComposition();

    QPointer<QWidget> m_box;
    QString* m_reading = nullptr;
    QString m_typed;          // the kana preedit as typed, before any conversion
    bool m_converted = false; // a conversion candidate has been shown since
};

} // namespace kvx
