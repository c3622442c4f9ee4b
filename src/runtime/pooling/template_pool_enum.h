#pragma once

// A template pool collection keyed by an enumeration names a missing key by the enumerator's name, or by its number
// when the enumeration has no names. Include this where such a collection is looked up: without it that fails to link.

#include "core/enum_names.h"
#include "runtime/pooling/template_pool.h"

#include <cstdint>
#include <string>

namespace ZuRuntime {

template <class E>
requires std::is_enum_v<E>
void throwNotInitialized(E key) {
    if constexpr (NamedEnum<E>)
        throwNotInitialized(enumToString(key));
    else
        throwNotInitialized(std::to_string(static_cast<std::int64_t>(key)));
}

} // namespace ZuRuntime
