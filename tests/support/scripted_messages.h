// Replaces the message function for one test: records every message shown and answers
// from a queue (the first button when the queue is empty).
#pragma once

#include "messages/message_box.h"
#include "support/qt_printers.h"

#include <QList>
#include <functional>

namespace kvx::test {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();

    void answer(MsgResult result) { m_answers.append(result); }
    const QList<MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Called as each message is shown, to look at the windows behind it.
    void whenShown(std::function<void(const MessageRequest&)> look) { m_look = std::move(look); }

private:
    QList<MessageRequest> m_shown;
    std::function<void(const MessageRequest&)> m_look;
    QList<MsgResult> m_answers;
    MessageHandler m_previous;
};

} // namespace kvx::test
