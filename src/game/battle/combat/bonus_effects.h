#pragma once

#include "game/battle/combat/passive_event.h"
#include "game/info/character_type.h"
#include "game/stats/status_request.h"

// The bonuses that reach a hero from outside its own skills: from the stage, and from its place in the formation.

namespace Kelvo::Marchfall::Dungeon {

namespace StatusEffect {
class Instance;
}

enum class BonusEffect { FinalDamageIncrease };
BOOST_DESCRIBE_ENUM(BonusEffect, FinalDamageIncrease)

struct BonusEffectStatusRequest {
    BonusEffect bonusEffect{};
    float effectValue = 0;
};

/// A stage's bonus, and the class of heroes that gets it.
using ClassBonusEffect = std::pair<CharacterClass, BonusEffectStatusRequest>;

/// Reads commands such as "FinalDamageIncrease(Melee,0.2)". Whatever cannot be used is skipped with a warning.
namespace BonusEffectsHelper {

std::optional<ClassBonusEffect> tryGetEffectAction(const std::string& command);
std::optional<float> tryGetEffectValue(const std::string& command);
std::vector<ClassBonusEffect> createBonusEffectStatusRequest(std::span<const std::string> commands);
/// A status that never ends, for `UnitStatusComponent::addGlobalStatus`; or null.
std::shared_ptr<StatusEffect::Instance> tryGetEffectInstance(BonusEffect effect, float value);

} // namespace BonusEffectsHelper

/// A passive event that puts a formation slot's status on its owner.
class DeployBonus : public UnitPassiveEventNoParam {
public:
    enum class TriggerType : std::uint8_t { OnAssign, OnReachInterval, OnBeforeDie, OnDead };
    BOOST_DESCRIBE_NESTED_ENUM(TriggerType, OnAssign, OnReachInterval, OnBeforeDie, OnDead)

    using Request = DeployBonusRequest;

    struct Factory {
        /// Throws `ArgumentException` for a command that names no trigger.
        static std::shared_ptr<DeployBonus> create(const Request& request);
    };

    DeployBonus(TriggerType type, StatusEffect::Request statusRequest);
};

} // namespace Kelvo::Marchfall::Dungeon
