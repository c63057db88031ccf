// The questions and notices every master window shows around its save and delete.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kvx {

// "編集したデータを保存しますか。" (OK / Cancel, information icon); true for OK.
bool confirmSave();
// "正常に保存されました。" (information icon).
void showSaved();
// An input error (exclamation icon, OK).
void showInputError(const QString& text);

// The F5 save of a master window that stores as a whole: asks confirmSave(), then `store`
// ("" stored, a message when refused, nullopt when the database failed and the session told
// why); a refusal is shown as an input error, a success told when `tellSuccess`. True when
// stored.
bool SaveAsked(const std::function<std::optional<QString>()>& store, bool tellSuccess);

} // namespace kvx
