/*
 * Watches one text box's input-method events and appends to the caller's string the reading of
 * each conversion the user commits. notePreedit keeps m_typed, the last preedit that looked like
 * plain typing, and sets m_converted once a different candidate has been shown. On a commit,
 * observe appends m_typed in half-width katakana if a conversion was seen or the commit differs
 * from m_typed, and then resets both. The free functions drive one shared capture; the filter only
 * observes and always lets events through.
 */
#include "ime/ime_read_capture.h"

#include "ime/kana_width.h"

#include <QInputMethodEvent>

namespace kvx {

namespace {

bool isKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x3099 && c <= 0x309E) ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

// Romaji still waiting to become kana ("やまd") is part of typing, not a conversion.
bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

// True for an empty preedit, but observe never passes one in.
bool looksTyped(const QString& preedit) {
    for (QChar c : preedit) {
        if (!isKana(c.unicode()) && !isLatinLetter(c.unicode()))
            return false;
    }
    return true;
}

ImeReadCapture& sessionCapture() {
    static ImeReadCapture capture;
    return capture;
}

} // namespace

void StartImeReadCapture(QWidget* textBox, QString& reading) {
    sessionCapture().start(textBox, reading);
}

void StopImeReadCapture() {
    sessionCapture().stop();
}

void ImeReadCapture::start(QWidget* textBox, QString& reading) {
    // Stopping first removes the filter from any previous box before m_reading is pointed at the
    // new string.
    stop();
    reading.clear();
    m_reading = &reading;
    m_box = textBox;
    resetComposition();
    if (textBox)
        textBox->installEventFilter(this);
}

void ImeReadCapture::stop() {
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = nullptr;
    m_reading = nullptr;
    resetComposition();
}

bool ImeReadCapture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::InputMethod)
        observe(*static_cast<QInputMethodEvent*>(event));
    return false;
}

void ImeReadCapture::observe(const QInputMethodEvent& event) {
    const QString commit = event.commitString();
    if (!commit.isEmpty()) {
        // Example: typing produces the preedit "やまだ", and "山田" is committed. The commit differs,
        // so "ﾔﾏﾀﾞ" is appended. If "やまだ" itself is committed with no candidate shown, nothing is
        // added.
        const bool converted = m_converted || commit != m_typed;
        if (converted && m_reading && !m_typed.isEmpty()) {
            QString reading = toHalfWidthKatakana(m_typed);
            // A trailing full-width space in the typed kana becomes ' ' in half width and is
            // dropped here.
            while (reading.endsWith(u' '))
                reading.chop(1);
            m_reading->append(reading);
        }
        resetComposition();
    }
    const QString preedit = event.preeditString();
    // One event can both commit and start a new preedit; the commit is settled first, so the new
    // preedit begins a fresh composition.
    if (!preedit.isEmpty())
        notePreedit(preedit);
    else if (commit.isEmpty())
        resetComposition(); // the composition was cancelled or deleted
}

void ImeReadCapture::notePreedit(const QString& preedit) {
    if (preedit == m_typed) {
        m_converted = false; // back at the reading itself
        return;
    }
    // A candidate written in kana has the same reading as what was typed.
    const bool sameReading =
        !m_typed.isEmpty() && toHalfWidthKatakana(preedit) == toHalfWidthKatakana(m_typed);
    // A kana- or letter-only preedit with a new reading, seen while no candidate is showing, is
    // still typing and replaces m_typed. A kana candidate with the same reading, such as katakana
    // for typed hiragana, counts as a conversion instead.
    if (looksTyped(preedit) && !sameReading && !m_converted) {
        m_typed = preedit;
        return;
    }
    m_converted = true;
}

void ImeReadCapture::resetComposition() {
    m_typed.clear();
    m_converted = false;
}

} // namespace kvx
