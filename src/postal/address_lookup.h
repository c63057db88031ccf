// The postal-code lookup as every window with an address uses it (the guest window's button
// and F-key, Enter in a 郵便番号 field of the guest, stay and register windows): one entry
// found is taken at once, several are offered in the address lookup window, none or too many
// for a postal code are told without an empty list.
#pragma once

#include "postal/address_search.h"

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kvx {

class FunctionKeyForm;

// The entry found or chosen; none when nothing was (the user was told why, or chose 中止).
std::optional<AddressEntry> LookUpAddress(const AddressQuery& query, QWidget* parent);

// Enter in `postNo` looks its code up and hands what it found to `fill`; an empty field moves
// on as Enter does elsewhere. The window leaves Enter in the field to it.
void LookUpOnEnter(FunctionKeyForm& form, QLineEdit& postNo,
                   std::function<void(const AddressEntry&)> fill);

} // namespace kvx
