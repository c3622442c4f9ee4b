/*
 * Fills the dialog from its data: the title and message go to two labels, and each option becomes
 * a button whose place in the list is the answer a tap on it gives.
 */
#include "framework/panels/local_confirmation_ui.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "ui/core/property_value_enum.h"

namespace ZuGameEngine {

Future<int> LocalConfirmationUI::inquire(Data data) {
    return enquire(std::move(data));
}

void LocalConfirmationUI::setData(const Data& data) {
    title.setProperty(BinderProperty::text, data.title);
    message.setProperty(BinderProperty::text, data.message);
    std::vector<std::shared_ptr<OptionButton>> made;
    // The size before the push is the index, so the first option answers 0 and the second 1.
    for (const OptionData& option : data.options)
        made.push_back(createButton(static_cast<int>(made.size()), option));
    buttons.setSequence(std::move(made));
}

std::shared_ptr<LocalConfirmationUI::OptionButton> LocalConfirmationUI::createButton(int index,
                                                                                     const OptionData& option) {
    // The index is captured by value, as the handler runs long after this call has returned.
    auto button = std::make_shared<OptionButton>([this, index] { hideAndResolve(index); });
    button->setCurrentState(option.style);
    button->setProperty(BinderProperty::value, option.text);
    return button;
}

ZU_SINGLETON_ACCESSORS(LocalConfirmationUI)

} // namespace ZuGameEngine
