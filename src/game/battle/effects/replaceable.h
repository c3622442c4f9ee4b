#pragma once

#include "core/singleton.h"
#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Dungeon {

/// Where the `T` in force is kept. It is a `Default` until somebody replaces it.
template <class T, class Default = T>
std::shared_ptr<T>& replaceable() {
    struct Slot {
        std::shared_ptr<T> value = std::make_shared<Default>();
    };
    return Singletons::get<Slot>().value;
}

} // namespace Kelvo::Marchfall::Dungeon
