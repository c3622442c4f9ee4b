/*
 * Writes the list once, at construction; `show` then changes only what it holds.
 */
#include "ui/core/sub_element.h"

#include "core/observable/mutable_single_seq.h"

namespace ZuRuntime::UI {

SubUIElementBase::SubUIElementBase() : single(MutableSingleSeq<ListItem>::create()) {
    setProperty(BinderProperty::list, ItemListPtr(single));
}

void SubUIElementBase::show(std::shared_ptr<UIElement> element, std::string key) {
    // Stored before the list changes, so a listener asking `shown()` gets the new element.
    const auto previous = std::exchange(shown_, element); // outlives its view
    if (element)
        single->setContent({element->map(), std::move(key)});
    else
        single->unSet();
}

} // namespace ZuRuntime::UI
