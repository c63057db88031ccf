// The questions and notices every master window shows around its save and delete.
#pragma once

#include <QString>

namespace kvx {

// "編集したデータを保存しますか。" (OK / Cancel, information icon); true for OK.
bool confirmSave();
// "正常に保存されました。" (information icon).
void showSaved();
// An input error (exclamation icon, OK).
void showInputError(const QString& text);

} // namespace kvx
