// The one message function of the program. Every message box goes through showMessage so
// that it always carries SYSTEM_TITLE (unless a title is given) and tests can read and answer
// it. Without a GUI the default handler writes the message to standard error.
#pragma once

#include <QString>
#include <functional>

namespace kvx {

inline const QString SYSTEM_TITLE = QStringLiteral("旅館フロント会計システム");

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// defaultButton of an OK / Cancel question whose Enter must not confirm (deletions).
inline constexpr int kCancelPreselected = 1;

struct MessageRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
    int defaultButton = 0; // index of the button Enter presses: 1 preselects the second (Cancel)
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;

MsgResult showMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& title = SYSTEM_TITLE,
                      int defaultButton = 0);

// Installs a handler and returns the previous one; an empty handler restores the default.
MessageHandler setMessageHandler(MessageHandler handler);

// The default: "title: text" on standard error, answered with the first button.
MsgResult writeMessageToStderr(const MessageRequest& request);

} // namespace kvx
