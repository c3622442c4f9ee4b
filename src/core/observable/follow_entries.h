#pragma once

#include "core/events/registration.h"
#include "core/observable/map.h"

namespace ZuEngine {

/// Calls `show(key, value)` for what the map holds now, and then for each change. A removal passes `V{}`, so this
/// suits maps of pointers.
template <class K, class V, class Show>
Registration followEntries(const MapPtr<K, V>& map, Show show) {
    for (const auto& [key, value] : map->entries())
        show(key, value);
    return map->onAnyChange([show](const K& key, const V& value, const V&) { show(key, value); });
}

} // namespace ZuEngine
