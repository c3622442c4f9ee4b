#include "engine/scene/handle.h"

#include "core/throw_error.h"
#include "engine/scene/block_arena.h"

#include <deque>
#include <vector>

namespace Engine {
namespace {

/// Not a singleton: a handle may be asked at any time, even after the game it came from has ended.
struct SlotTable {
    static SlotTable& instance() {
        static SlotTable& table = *new SlotTable;
        return table;
    }

    HandleSlot* take() {
        if (unused.empty())
            return &slots.emplace_back();
        HandleSlot* slot = unused.back();
        unused.pop_back();
        return slot;
    }

    std::deque<HandleSlot> slots;
    std::vector<HandleSlot*> unused;
    std::uint64_t lastId = 0;
};

} // namespace

Entity::Entity() : slot(SlotTable::instance().take()), instanceId_(++SlotTable::instance().lastId) {
    *slot = {this, instanceId_};
}

Entity::~Entity() {
    expireHandles();
    SlotTable::instance().unused.push_back(slot);
}

// Under the address sanitizer the heap's own blocks keep every use after a free in sight.
void* Entity::operator new(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(bytes);
#else
    return BlockArena::entities().allocate(bytes);
#endif
}

void Entity::operator delete(void* memory, std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    ::operator delete(memory);
#else
    BlockArena::entities().deallocate(memory, bytes);
#endif
}

HandleBase HandleBase::redirectedTo(Entity& twin) const {
    const std::ptrdiff_t offset = static_cast<char*>(target) - reinterpret_cast<char*>(entity());
    return {&twin, reinterpret_cast<char*>(&twin) + offset};
}

void HandleBase::throwEmpty() {
    throwError<NullReferenceException>("The object or component is missing or has been destroyed");
}

} // namespace Engine
