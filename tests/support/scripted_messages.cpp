#include "support/scripted_messages.h"

namespace kvx::test {

ScriptedMessages::ScriptedMessages() {
    m_previous = setMessageHandler([this](const MessageRequest& request) {
        m_shown.append(request);
        if (m_look)
            m_look(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel
                   ? MsgResult::Yes
                   : MsgResult::Ok;
    });
}

ScriptedMessages::~ScriptedMessages() {
    setMessageHandler(std::move(m_previous));
}

QStringList ScriptedMessages::texts() const {
    QStringList result;
    for (const MessageRequest& r : m_shown)
        result << r.text;
    return result;
}

} // namespace kvx::test
