// Replaces the message function for one test: records every message shown and answers
// from a queue (the first button when the queue is empty).
#pragma once

#include "messages/message_box.h"
#include "support/qt_printers.h"

#include <QList>

namespace kvx::test {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();

    void answer(MsgResult result) { m_answers.append(result); }
    const QList<MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<MessageRequest> m_shown;
    QList<MsgResult> m_answers;
    MessageHandler m_previous;
};

} // namespace kvx::test
