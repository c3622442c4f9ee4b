/*
 * Wraps a side dungeon's unlock condition, which is made with the lock and disposed of with it,
 * and uses short-lived locks for one-off checks.
 */
#include "game/features/dungeons/side_dungeon_unlocks.h"

#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall::Dungeon::SideDungeonUnlocks {

Lock::Lock(const SideDungeonInfo& dungeon) : condition(ConditionFactory::makeCondition(dungeon.unlockCondition)) {}

// The lock is the condition's owner and cannot be copied, so dispose runs once for each lock.
Lock::~Lock() {
    condition->dispose();
}

bool Lock::isOpen() const {
    return condition->isCompleted();
}

// The event belongs to the condition, so the reference must not be used after the lock is gone.
const Event<>& Lock::onChanged() const {
    return condition->onCompletionChanged();
}

bool isOpen(const SideDungeonInfo& dungeon) {
    // The temporary lock lasts until the answer is read, then disposes of its condition.
    return Lock(dungeon).isOpen();
}

std::vector<const SideDungeonInfo*> listOpen(const std::vector<const SideDungeonInfo*>& dungeons) {
    std::vector<const SideDungeonInfo*> open;
    for (const SideDungeonInfo* dungeon : dungeons) {
        if (isOpen(*dungeon))
            open.push_back(dungeon);
    }
    return open;
}

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUnlocks
