#pragma once

#include "core/events/event_slot.h"
#include "core/events/relay.h"
#include "core/numbers/big_int.h"
#include "game/battle/effects/target.h"
#include "game/info/character_type.h"

#include <memory>
#include <vector>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class CharacterItem;
}

namespace Kelvo::Marchfall::Dungeon {

class CharacterController;
class UnitFormationController;
struct CharacterLoadout;
struct UnitStatTemplate;

/// The units in one slot of the formation: a hero, or the soldiers of a squad. It keeps their stats in step with the
/// player's collection. A recycled group has no units and is never used again, so it is safe to keep.
class IFormationUnitGroup : public std::enable_shared_from_this<IFormationUnitGroup> {
public:
    /// A hero's or a squad's group, with its units standing in the slot.
    static std::shared_ptr<IFormationUnitGroup> create(UnitFormationController& formation, int formationIndex,
                                                       const CharacterItem& characterItem,
                                                       std::shared_ptr<const CharacterLoadout> loadout);
    virtual ~IFormationUnitGroup();

    const std::string& characterId() const { return characterId_; }
    virtual CharacterType characterType() const = 0;
    UnitFormationController& formation() const { return *formation_; }
    /// The living and the dead.
    const std::vector<CharacterController*>& units() const { return characters; }
    auto begin() const { return characters.begin(); }
    auto end() const { return characters.end(); }

    /// Null only once the group is recycled.
    CharacterController* groupLeader() const;
    Engine::Vec2 groupLeaderPosition() const;
    virtual HorizontalFacingDirection groupLeaderHorizontalFacingDirection() const;
    /// Its slot's place; the leader group takes its origin along.
    Engine::Vec2 groupOriginPosition() const;
    Engine::Vec2 getUnitOriginPosition(int unitIndex) const;
    void setHorizontalFacingDirection(float directionX);

    bool isAlive() const { return totalAliveUnitCount() > 0; }
    int totalAliveUnitCount() const;
    /// Soldiers who joined during this phase count from the next one.
    int totalUnitCount() const { return totalUnitCount_; }
    BigInt totalMaxHealth() const;
    BigInt totalCurrentHealth() const;
    /// The smallest share of health that a living unit has left; 1 when none lives.
    float minRemainHealthPercentage() const;

    /// Gives the unit that leads the group from now on, or null when a hero dies.
    const RelayLink<CharacterController*>& onGroupLeaderChangeEvent() const { return onGroupLeaderChangeRelay; }
    Registration monitorTotalAliveUnitCountChange(std::function<void(int)> callback) const;
    /// These two cover the units there are now.
    Registration monitorTotalCurrentHealthChange(std::function<void(const BigInt&)> callback) const;
    Registration monitorTotalMaxHealthChange(std::function<void(const BigInt&)> callback) const;

    void start();
    void reset();
    void reviveAllUnits();
    void recycle();

    /// Makes its first living unit the formation's leader.
    bool trySetAsLeader();
    void setAsMember();
    virtual void onUnitDie(CharacterController& character) = 0;
    /// A unit of the group that fell stands again by an effect of the battle, outside a reset or a revive of the
    /// whole group: those watching its count learn of it.
    void onUnitRevive() { announceAliveCount(); }

    void onStartAttack(int attackerTargetId);
    /// A leader who is still on the way to its target does not count.
    bool isAnyMemberUnitInCombat() const;
    bool isAnyUnitAttacking() const;
    /// Adds those that are not there yet.
    void getCombatValidTargets(std::vector<ITarget*>& targets) const;

protected:
    static constexpr int nobody = -1;

    IFormationUnitGroup();

    /// Where the units stand, seen from the group's origin: one place for each unit the group can ever have.
    virtual std::vector<Engine::Vec2> layOut(const CharacterItem& characterItem) const = 0;
    virtual int unitCountOf(const CharacterItem& characterItem) const = 0;

    bool isFormationLeader() const;
    /// The elected unit, or else the first living one, who is thereby elected.
    int getLeaderIndexFallback() const;
    int firstAliveIndex() const;
    void announceAliveCount();

    Relay<CharacterController*> onGroupLeaderChangeRelay;
    mutable int leaderIndex = nobody;

private:
    void initialize(const CharacterItem& characterItem);
    int placesFor(const CharacterItem& characterItem) const;
    CharacterController& spawnCharacter(const CharacterItem& characterItem, const UnitStatTemplate& baseStat,
                                        Engine::Vec2 origin);
    void onCharacterUpdated();

    UnitFormationController* formation_ = nullptr;
    int formationIndex = nobody;
    std::string characterId_;
    std::shared_ptr<const CharacterLoadout> loadout;
    std::vector<CharacterController*> characters;
    std::vector<Engine::Vec2> characterPositionOffsets;
    int totalUnitCount_ = 0;
    EventSlot<int> onUnitAliveCountChangeEvent;
    std::unique_ptr<RegistrationGroup> updateRegs; // by pointer, so that this header needs only the token's name
};

using UnitGroupPtr = std::shared_ptr<IFormationUnitGroup>;

} // namespace Kelvo::Marchfall::Dungeon
