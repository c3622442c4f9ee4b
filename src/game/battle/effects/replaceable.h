#pragma once

#include "core/singleton.h"
#include "core/throw_error.h"
#include "game/info/namespaces.h"

#include <memory>
#include <string_view>
#include <utility>

namespace Kelvo::Marchfall::Dungeon {

/// Where the `T` in force is kept. It is a `Default` until somebody replaces it.
template <class T, class Default = T>
std::shared_ptr<T>& replaceable() {
    struct Slot {
        std::shared_ptr<T> value = std::make_shared<Default>();
    };
    return Singletons::get<Slot>().value;
}

/// Where the `T` that the application installs is kept, with no default: asking before it is installed is a fault.
/// Looking for it creates nothing, so that it may be asked while the game is torn down.
template <class T>
class Installed {
public:
    static T* find() {
        const Slot* slot = Singletons::find<Slot>();
        return slot ? slot->value.get() : nullptr;
    }
    /// An `InvalidOperationException` that names `what` while none is installed.
    static T& get(std::string_view what) {
        if (T* value = find())
            return *value;
        throwError<InvalidOperationException>(std::string(what) + " are not installed");
    }
    static void set(std::shared_ptr<T> value) { Singletons::get<Slot>().value = std::move(value); }
    /// Installs `value` and hands back the one it replaces, or null.
    static std::shared_ptr<T> exchange(std::shared_ptr<T> value) {
        return std::exchange(Singletons::get<Slot>().value, std::move(value));
    }

private:
    struct Slot {
        std::shared_ptr<T> value;
    };
};

} // namespace Kelvo::Marchfall::Dungeon
