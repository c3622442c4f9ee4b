#pragma once

#include "ui/core/element.h"
#include "ui/core/list_item.h"

#include <memory>

namespace ZuEngine {
template <class T>
class MutableSingleSeq;
} // namespace ZuEngine

namespace ZuRuntime::UI {

/// A list of at most one element, for a part of a view that is made only when it is needed.
class SubUIElementBase : public UIElement {
protected:
    SubUIElementBase();

    const std::shared_ptr<UIElement>& shown() const { return shown_; }
    /// Null empties the list. The same element under the same key changes nothing.
    void show(std::shared_ptr<UIElement> element, std::string key = {});

private:
    std::shared_ptr<MutableSingleSeq<ListItem>> single;
    std::shared_ptr<UIElement> shown_;
};

template <class T>
class SubUIElement : public SubUIElementBase {
public:
    explicit SubUIElement(std::shared_ptr<T> element = nullptr) { setContent(std::move(element)); }

    /// Null when empty.
    std::shared_ptr<T> content() const { return std::static_pointer_cast<T>(shown()); }
    void setContent(std::shared_ptr<T> element) { show(std::move(element)); }
};

/// The key, as its text, picks the view.
template <class T, class Key = std::string>
class SubUIKeyedElement : public SubUIElementBase {
public:
    /// Both are empty when nothing is set.
    std::pair<Key, std::shared_ptr<T>> content() const { return {key, std::static_pointer_cast<T>(shown())}; }

    void set(Key newKey, std::shared_ptr<T> element) {
        key = std::move(newKey);
        show(std::move(element), PropertyValue(key).toText());
    }
    void unset() { set({}, nullptr); }

private:
    Key key{};
};

} // namespace ZuRuntime::UI
