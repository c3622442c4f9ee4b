/*
 * Publishes a keyed collection of elements as the list property that binders read. Each pair
 * becomes an item made of the element's property map and its key. Pairs given as a vector are
 * first put into a map of the list's own, which then takes the same way as a followed one.
 */
#pragma once

#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "core/views/mapped_seq.h"
#include "ui/core/element.h"
#include "ui/core/list_item.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZuRuntime::UI {

/// A keyed list that follows an observable dictionary, or keeps a copy of some pairs.
template <class T>
class UIElementMap : public UIElement {
public:
    using Ptr = std::shared_ptr<T>;
    using Pair = std::pair<std::string, Ptr>;

    UIElementMap() = default;
    explicit UIElementMap(MapPtr<std::string, Ptr> followed) { setMap(std::move(followed)); }

    /// Null until one is set.
    const MapPtr<std::string, Ptr>& elements() const { return elements_; }
    int count() const { return elements_ ? elements_->count() : 0; }

    virtual void setMap(MapPtr<std::string, Ptr> followed) {
        // The previous map is held until the property has been written, because binders may use
        // the old list up to then.
        const auto previous = std::exchange(elements_, followed);
        // The element is dereferenced, so the map must not contain null pointers.
        const auto describe = [](const Pair& pair) { return ListItem{pair.second->map(), pair.first}; };
        setProperty(BinderProperty::list, followed ? followed->pairs()->map(describe) : ItemListPtr());
    }
    /// Throws for a repeated key.
    void setMap(std::vector<Pair> copied) {
        newMap = MutableMap<std::string, Ptr>::create(std::move(copied));
        setMap(MapPtr<std::string, Ptr>(newMap));
    }

    // As on a sequence.
    void release() {
        newMap = nullptr;
        // Naming the class bypasses an override of setMap.
        UIElementMap::setMap(MapPtr<std::string, Ptr>());
    }
    void clearMap() {
        // Empties only the list's own copy; a followed map belongs to others and stays untouched.
        // The local pointer keeps the copy alive if an observer releases it during the call.
        if (const auto own = newMap)
            own->clear();
    }
    // Unlike release, this does not write the list property.
    void clear() {
        clearMap();
        newMap = nullptr;
        elements_ = nullptr;
    }
    template <class Visit>
    void forEach(Visit visit) const {
        // The loop runs over a vector of its own, so a visit may change the map.
        for (const Ptr& element : elements_ ? elements_->valueList() : std::vector<Ptr>())
            visit(element);
    }

private:
    MapPtr<std::string, Ptr> elements_;
    MutableMapPtr<std::string, Ptr> newMap;
};

} // namespace ZuRuntime::UI
