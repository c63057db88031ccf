#include "register/register_completion.h"

#include "messages/message_box.h"

namespace kvx {

RegisterAnswer AskToCompleteRegister(const QList<RegisterPerson>& persons, int partySize) {
    if (!RegisterIncomplete(persons, partySize))
        return RegisterAnswer::Complete;
    const QString question = QStringLiteral("宿泊者名簿に未記入の項目があります。\n") +
                             RegisterGapsText(persons, partySize) +
                             QStringLiteral("\n宿泊者名簿の入力に戻りますか？");
    return showMessage(question, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes
               ? RegisterAnswer::GoBack
               : RegisterAnswer::LeaveAsIs;
}

} // namespace kvx
