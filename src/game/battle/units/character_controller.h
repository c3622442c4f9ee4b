#pragma once

#include "game/battle/units/character_state.h"

#include <functional>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class CharacterItem;
}

namespace Kelvo::Marchfall::Dungeon::Skill {
class CharacterPassiveSkill;
}

namespace Kelvo::Marchfall::Dungeon {

class GlobalModifier;
class IFormationUnitGroup;
class UnitFormationController;
struct CharacterLoadout;

/// One hero, or one soldier of a squad. It belongs to a group in a slot of the player's formation, and stays in the
/// world when it dies, to be revived or reset.
class CharacterController final : public TypedUnitController<CharacterStateMachine> {
public:
    CharacterController();
    ~CharacterController() override;

    /// `unitIndex` is its place in the group, whose `getUnitOriginPosition` says where it belongs.
    void initialize(const CharacterItem& characterItem, IFormationUnitGroup& group, int unitIndex,
                    Engine::Vec2 initialPosition, const UnitStatTemplate& baseStat,
                    std::shared_ptr<const CharacterLoadout> loadout);
    /// Makes it as good as newly spawned, to be started again.
    void reset();
    void revive();
    void clear() override;
    void forceDie() override;

    const std::string& characterId() const { return characterId_; }
    CharacterType characterType() const { return characterType_; }
    CharacterClass characterClass() const { return characterClass_; }
    int star() const { return star_; }
    int level() const { return level_; }
    UnitClass getUnitClass() const override { return toUnitClass(characterClass_); }
    /// Both are null for a unit in its pool.
    UnitFormationController* getFormation() const { return formation; }
    IFormationUnitGroup* getUnitGroup() const { return unitGroup; }

    bool isLeader() const { return isLeader_; }
    /// The dead cannot lead.
    bool trySetAsLeader();
    void setAsMember() { isLeader_ = false; }

    /// Swaps the base values, as after a level-up. The modifiers stay.
    void updateBaseStat(const UnitStatTemplate& baseStat);
    void healHealthToMax();
    /// Never lowers the health.
    void healHealthToPercentage(float percentage);
    void applyStatusEffect(const TargetingStats& targetingStats) override;
    void executeDeployBonus();
    void executePassive();
    bool isSkillInCooldown() const;
    void setSkillCooldown(float cooldown);
    /// Plays a clip once, whatever the state.
    void forcePlayAnimation(const std::string& animationName);

    void startCombat(ITarget& target, bool targetLocked) override { startCombat(target, targetLocked, false); }
    void startCombat(ITarget& target, bool targetLocked, bool canUnlockWhenChase);
    void startSearchingTarget() override;
    void backToFreeman();
    /// Calls those who only follow the leader into the fight.
    void onStartAttack();
    /// Null unless the current state has a target.
    CharacterCombatState* combatState() const;
    bool isInCombat() const override { return isInStateWhere(isCombatStateId); }
    bool isInDebuff() const override { return isInStateWhere(isDebuffStateId); }
    bool isMoving() const override { return isInStateWhere(isMoveStateId); }
    bool isFollowingLeader() const { return stateMachine().isInState(CharacterStateId::FollowLeader); }
    bool isAttacking() const;

    /// Each answers the nearest target, or null.
    ITarget* trySearchCombatTargetInActivityArea() const;
    ITarget* trySearchCombatTargetInActivityAreaAndAttackRange() const;
    ITarget* trySearchCombatTargetInAttackRange() const;

    bool isTargetInActivityArea(const ITarget& target) const;
    bool isInActivityArea() const { return isTargetInActivityArea(*this); }
    bool isInSafeArea() const;
    void updateOutsideActivityAreaElapsedTime(float deltaTime);
    /// Counts the time spent outside the activity area, and tells whether that has been too long.
    bool isRequireBackToSafeArea(float deltaTime);

    /// Its place in the formation as that stands now.
    Engine::Vec2 getOriginPosition() const;
    void moveTowardsSafeArea(float deltaTime);
    void moveTowardsUnitOriginPosition(float deltaTime);
    void moveManualTowardsUnitOriginPosition(float deltaTime);
    void moveManualDirection(Engine::Vec2 direction, float deltaTime);

    /// The target of the last combat state that was entered.
    TargetHandle lastCombatTarget;

private:
    void onCreated() override;
    void initializeStat() override;
    void initializeStatus() override;
    void onUpdate(float deltaTime) override;

    template <typename Accept>
    ITarget* nearestScanned(Accept accept) const;
    void resetStat();
    void applyModifier(std::shared_ptr<const GlobalModifier> modifier);
    void applyGlobalModifiers();
    void reapplyGlobalModifier();
    void applyGlobalStatuses();
    void moveToOrigin(std::optional<float> fixedSpeed, float deltaTime);

    UnitFormationController* formation = nullptr;
    IFormationUnitGroup* unitGroup = nullptr;
    int unitIndex = 0;
    std::shared_ptr<const CharacterLoadout> loadout;
    std::vector<Skill::CharacterPassiveSkill*> passiveSkills;
    std::vector<std::shared_ptr<const GlobalModifier>> appliedModifiers;
    // The tokens are held by pointer, so that this header, which many include, needs only their name.
    std::unique_ptr<Registration> modifierWatch;
    /// Set while a batch of bonus changes holds back the re-application of all of them.
    std::unique_ptr<Registration> pendingReapply;
    mutable std::vector<Engine::Collider*> scanResults; ///< kept for its memory

    std::string characterId_;
    CharacterType characterType_{};
    CharacterClass characterClass_{};
    int star_ = 0;
    int level_ = 0;
    bool isLeader_ = false;
    float outsideActivityAreaElapsedTime = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
