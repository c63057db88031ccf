#include "messages/message_box.h"

#include <cstdio>

namespace kvx {

namespace {

MessageHandler& currentHandler() {
    static MessageHandler handler;
    return handler;
}

} // namespace

MsgResult writeMessageToStderr(const MessageRequest& request) {
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray line = (request.title + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    switch (request.buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    }
    return MsgResult::Ok;
}

MsgResult showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                      int defaultButton) {
    const MessageRequest request{text, buttons, icon, title, defaultButton};
    const MessageHandler& handler = currentHandler();
    return handler ? handler(request) : writeMessageToStderr(request);
}

MessageHandler setMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace kvx
