#include "ui/core/property_map.h"

#include <algorithm>

namespace ZuRuntime::UI {

const PropertyValue* PropertyMap::find(RouteKey key) const {
    const Entry* entry = entries.find(key);
    return entry ? &entry->value : nullptr;
}

void PropertyMap::set(RouteKey key, const PropertyValue& value) {
    const auto pinned = weak_from_this().lock();
    const std::uint64_t write = ++writes;
    Entry& entry = entries[key];
    entry.write = write;
    // A text is overwritten in place, which reuses its storage. Anything else is let go only after the observers have
    // moved on from it, since it may own elements that they show.
    const PropertyValue replaced = entry.value.isString() ? PropertyValue() : entry.value;
    entry.value = value;

    const std::size_t count = observers.size();
    for (std::size_t i = 0; i < count && isLatest(key, write); ++i) {
        if (observers[i])
            observers[i]->handlePropertyChange(key, value);
    }
}

bool PropertyMap::isLatest(RouteKey key, std::uint64_t write) const {
    if (write == writes)
        return true;
    const Entry* entry = entries.find(key);
    return !entry || entry->write == write;
}

void PropertyMap::addObserver(Observer& observer) {
    if (const auto vacant = std::ranges::find(observers, nullptr); vacant != observers.end())
        *vacant = &observer;
    else
        observers.push_back(&observer);
}

void PropertyMap::removeObserver(const Observer& observer) {
    if (const auto found = std::ranges::find(observers, &observer); found != observers.end())
        *found = nullptr;
}

} // namespace ZuRuntime::UI
