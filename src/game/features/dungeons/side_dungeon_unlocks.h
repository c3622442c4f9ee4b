#pragma once

#include "framework/conditions/fwd.h"
#include "game/info/namespaces.h"

#include <vector>

namespace ZuEngine {
template <typename... Args>
class Event;
}

namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
}

/// Whether the player may go into a side dungeon: its unlock condition is met. The dungeon list shows a closed dungeon
/// locked, with its locked message, and the dungeon's detail pages through the open ones only.
namespace Kelvo::Marchfall::Dungeon::SideDungeonUnlocks {

/// One dungeon's lock, followed as its condition changes until it is dropped.
class Lock {
public:
    explicit Lock(const SideDungeonInfo& dungeon);
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();

    bool isOpen() const;
    /// Fires when `isOpen` may have changed.
    const Event<>& onChanged() const;

private:
    ConditionPtr condition;
};

/// Whether the dungeon is open now.
bool isOpen(const SideDungeonInfo& dungeon);
/// The open ones of `dungeons`, in their order.
std::vector<const SideDungeonInfo*> listOpen(const std::vector<const SideDungeonInfo*>& dungeons);

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUnlocks
