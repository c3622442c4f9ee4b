#pragma once

#include "core/observable/fwd.h"
#include "core/values/pair.h"
#include "game/battle/combat/bonus_effects.h"
#include "game/stats/global_modifier.h"

namespace Kelvo::Marchfall::Dungeon {

/// What the units of one formation slot get from the stage, from their place and from the player's progress.
struct CharacterLoadout {
    int targetLayerMask = 0;
    std::vector<DeployBonus::Request> deployBonusList{};
    SeqPtr<GlobalModifierPtr> globalModifiers{};
    std::vector<StringPair> bonusModifiers{}; ///< the stage's: an action, and the condition for getting it
    std::vector<ClassBonusEffect> bonusEffects{};
    std::function<void(CharacterController&)> onCharacterSpawnCallback{};
};

} // namespace Kelvo::Marchfall::Dungeon
