#include "postal/address_lookup.h"

#include "forms/function_key_form.h"
#include "forms/key_convention.h"
#include "forms/modal.h"
#include "postal/address_lookup_window.h"
#include "messages/message_box.h"

#include <QLineEdit>

namespace kvx {

std::optional<AddressEntry> LookUpAddress(const AddressQuery& query, QWidget* parent) {
    const AddressSearch found = query.search();
    if (found.outcome == AddressSearch::Outcome::Failed)
        return std::nullopt; // the session told why
    if (found.outcome == AddressSearch::Outcome::Found && found.entries.size() == 1)
        return found.entries.first();
    if (query.by == AddressQuery::By::PostNo && found.outcome != AddressSearch::Outcome::Found) {
        showMessage(found.outcome == AddressSearch::Outcome::NotFound
                        ? QStringLiteral("指定の郵便番号に対する住所が見つかりませんでした。")
                        : QStringLiteral("郵便番号での検索結果が200件を超えました。郵便番号指定"
                                         "のケタ数を増やして再実行してください。"),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return std::nullopt;
    }
    AddressLookupWindow lookup(query, parent);
    showModal(lookup);
    return lookup.chosen();
}

void LookUpOnEnter(FunctionKeyForm& form, QLineEdit& postNo,
                   std::function<void(const AddressEntry&)> fill) {
    form.addEnterActsIn(&postNo);
    QObject::connect(&postNo, &QLineEdit::returnPressed, &form, [&form, &postNo, fill] {
        if (postNo.text().trimmed().isEmpty()) {
            enterMovesOnOrPresses(&postNo);
            return;
        }
        const std::optional<AddressEntry> entry =
            LookUpAddress({AddressQuery::By::PostNo, postNo.text(), {}, {}}, &form);
        if (!entry || entry->adrs1.isEmpty() || AddressRest(*entry).isEmpty())
            return; // the cursor stays on the code, to correct it
        // The code of the entry taken: a part typed becomes the whole, in one form.
        postNo.setText(HyphenatedPostNo(entry->postNo));
        fill(*entry);
    });
}

} // namespace kvx
