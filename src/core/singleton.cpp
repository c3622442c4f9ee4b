/*
 * Creates singletons on demand and destroys them in reverse order. The slots form a linked list
 * through `older`, headed by `newest()`; `create` adds to its front and `destroySingletons` takes
 * from it.
 */
#include "core/singleton.h"

#include "core/destroy_singletons.h"
#include "core/throw_error.h"

namespace ZuEngine {

Singletons::Slot*& Singletons::newest() {
    static constinit Slot* slot = nullptr;
    return slot;
}

void Singletons::create(Slot& slot, const std::type_info& type, void* (*make)(), void (*destroy)(void*)) {
    if (std::exchange(slot.constructing, true))
        throwError<InvalidOperationException>(typeNameOf(type) + " is needed by its own constructor");
    try {
        slot.object = make();
    } catch (...) {
        // Lets a later `get` try again after a constructor that threw.
        slot.constructing = false;
        throw;
    }
    // Listed only now, so that whatever its constructor used is older and outlives it.
    slot.constructing = false;
    slot.destroy = destroy;
    slot.older = std::exchange(newest(), &slot);
}

void destroySingletons() {
    using Slot = Singletons::Slot;
    while (Slot* slot = Singletons::newest()) {
        // Unlinked before its destructor runs, so a singleton which that destructor creates
        // becomes the new head and is destroyed next.
        Singletons::newest() = slot->older;
        slot->destroy(slot->object);
        *slot = {};
    }
}

} // namespace ZuEngine
