#pragma once

#include "core/containers/ordered_map.h"
#include "ui/core/property_value.h"
#include "ui/core/route.h"

#include <memory>
#include <vector>

namespace ZuRuntime::UI {

/// All properties of one element tree, in the order of their first write.
///
/// Every write is announced before it returns, also one of an equal value and one made by an observer; a removal never
/// is. When an observer overwrites the value being announced, the remaining observers get only the newer one.
class PropertyMap : public std::enable_shared_from_this<PropertyMap> {
public:
    struct Observer {
        virtual void handlePropertyChange(RouteKey key, const PropertyValue& value) = 0;

    protected:
        ~Observer() = default;
    };

    int count() const { return static_cast<int>(entries.size()); }
    /// Null for an absent key. Good until the map changes.
    const PropertyValue* find(RouteKey key) const;
    std::vector<RouteKey> keys() const { return entries.keys(); }

    void set(RouteKey key, const PropertyValue& value);
    bool remove(RouteKey key) { return entries.erase(key); }
    void clear() { entries.clear(); }

    /// An observer must be removed before it ends.
    void addObserver(Observer& observer);
    void removeObserver(const Observer& observer);

private:
    struct Entry {
        PropertyValue value;
        std::uint64_t write = 0;
    };

    bool isLatest(RouteKey key, std::uint64_t write) const;

    OrderedMap<RouteKey, Entry> entries;
    std::vector<Observer*> observers; // a removed one leaves a null behind, for the next to take
    std::uint64_t writes = 0;
};

} // namespace ZuRuntime::UI
