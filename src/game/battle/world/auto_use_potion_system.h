#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/fwd.h"
#include "game/battle/world/world_instance.h"

#include <boost/describe/enum.hpp>
#include <memory>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuEngine {
class BigInt;
}

namespace Kelvo::Marchfall::Dungeon {

/// Which potion replaces the chosen one when that runs out. The highest grade is the smallest rarity number.
enum class RefillType { None, HighestGrade, LowestGrade };
BOOST_DESCRIBE_ENUM(RefillType, None, HighestGrade, LowestGrade)

/// Uses the player's chosen potion whenever a character's health changes to at most the share that the battle's
/// choices name, and chooses another potion, by the player's rule, when that one has run out.
class AutoUsePotionSystem {
public:
    ~AutoUsePotionSystem();

    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AutoUsePotionSystem& instance();
    static bool hasInstance();

    AutoUsePotionSystem(const AutoUsePotionSystem&) = delete;
    AutoUsePotionSystem& operator=(const AutoUsePotionSystem&) = delete;

    /// What a potion does, and for how long it blocks the next, is the consumables' business.
    struct Dispenser {
        std::function<bool()> isInCooldown;
        std::function<Validation<>(const std::string& templateId)> useOne;
    };

    AutoUsePotionSystem();

    /// Until there is one, no potion is used.
    void setDispenser(Dispenser value) { dispenser = std::move(value); }
    /// Watches the characters for one phase of a stage, drinking as `choices` say until `clear`.
    void start(WorldStateID state, const std::vector<CharacterController*>& characters, const BattleOptions& choices);
    void clear();

    /// On for the main battle and off for side dungeons.
    bool systemEnabled = false;

private:
    /// The choices and the phase let potions be drunk at all.
    bool mayDrink() const;
    void onCharacterHpChange(const CharacterController& character, const BigInt& health);
    bool isEmptyPotion() const;
    /// Tells whether the chosen potion is in stock afterwards.
    bool refillIfEmpty();
    void monitorPotion();

    MapPtr<std::string, StackableItemPtr> consumables;
    std::optional<Dispenser> dispenser;
    WorldStateID currentState = WorldStateID::Complete;
    const BattleOptions* choices_ = nullptr; // the world's, during a phase
    bool drinking = false;                   ///< while a potion is being used
    // The tokens by pointer, so that this header needs only their names.
    std::unique_ptr<RegistrationGroup> optionRegs;
    std::unique_ptr<Registration> potionReg;
    std::unique_ptr<RegistrationGroup> formationRegs;
};

} // namespace Kelvo::Marchfall::Dungeon
