#pragma once

// How a table's keys read in messages and hash. A key may be an enumerator, which is written as its name, so this is
// kept apart from the tables themselves: only the code that defines a layout or checks rows needs it.

#include "core/enum_names.h"
#include "core/hash.h"
#include "framework/tables/config_info_manager.h"

#include <string>
#include <type_traits>

namespace ZuGameEngine {

/// A key as messages print it.
template <class TKey>
std::string infoKeyText(const TKey& key) {
    if constexpr (std::is_same_v<TKey, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<TKey>) {
        return enumToString(key);
    } else if constexpr (std::is_integral_v<TKey>) {
        return std::to_string(key);
    } else if constexpr (requires { key.toString(); }) {
        return key.toString();
    } else {
        return "(" + infoKeyText(key.first) + ", " + infoKeyText(key.second) + ")";
    }
}

template <class TKey, class TValue>
std::string ConfigInfoManager<TKey, TValue>::keyText(const TKey& key) const {
    return infoKeyText(key);
}

template <class TKey, class TValue>
std::size_t ConfigInfoManager<TKey, TValue>::hashKey(const TKey& key) {
    return Hash<TKey>{}(key);
}

} // namespace ZuGameEngine
