// The question asked before edited data would be left behind: closing the staff or the
// holiday window, or loading another fiscal year.
#pragma once

#include <functional>

namespace kvx {

// Asks whether to save the edits (Yes / No / Cancel). True when the window may go on: No,
// or Yes and `save` succeeded (then "正常に保存されました。" is told). False keeps the
// window and its edits as they are: Cancel, or a save that was refused, cancelled or failed.
// `save` asks its own question and tells its failures, but no success.
bool ConfirmLeavingEdits(const std::function<bool()>& save);

} // namespace kvx
