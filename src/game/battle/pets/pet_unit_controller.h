#pragma once

#include "core/observable/fwd.h"
#include "game/battle/units/animated_state.h"
#include "game/battle/units/unit_controller.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class PetItem;
}

namespace Kelvo::Marchfall::Dungeon {

class CharacterController;
class PetUnitController;

/// The indexed idle states take the ids from `Idle` + 1 up.
enum class PetStateId { MoveToMaster = 0, FollowMaster = 1, TeleportStart = 2, TeleportEnd = 3, Skill = 4, Idle = 10 };

/// A state of a pet. Without a master it neither acts nor moves on; only its timer runs.
class PetState : public UnitState<PetStateId, PetUnitController> {
protected:
    bool canProceedUpdate(float deltaTime) override;
    /// For show: at the pet, toward nothing.
    void doAction(const ActionEventHolderDelayed& action) override;
};

class PetStateMachine final : public UnitStateMachine<PetStateId, PetState> {};

/// The player's pet in the battle. It keeps beside the formation's leader, its master, idles, and casts its skill
/// from time to time. Nothing reaches it: it is never hurt, nor given a status.
class PetUnitController final : public TypedUnitController<PetStateMachine> {
public:
    using PetItemUpdates = MapPtr<std::string, std::shared_ptr<const PetItem>>;

    PetUnitController();
    ~PetUnitController() override;

    /// `updates` tells of changes to the player's pets, so that a new star counts from the next cast; it may be null.
    void initialize(UnitFormationController& formation, const PetItem& petItem, int targetLayerMask,
                    const PetItemUpdates& updates);
    /// Ready to be started again, at its origin.
    void reset();
    void clear() override;

    const std::string& petId() const { return petId_; }
    int star() const { return star_; }
    /// Null without a formation.
    UnitFormationController* formation() const { return formation_; }

    /// The leader of the formation; null when the formation is wiped out.
    CharacterController* master() const;
    bool hasMaster() const;
    /// Beside the master, on the side it faces away from; its own position without a master.
    Engine::Vec2 getOriginPosition() const;

    bool isSkillInCooldown() const;
    void setSkillCooldown(float cooldown);
    bool isWithInSkillCastArea() const;
    bool isWithinOriginPosition() const;
    bool isWithinRadiusOfOriginPosition(float radius) const;
    void moveTowardsUnitOriginPositionFluid();
    void moveTowardsUnitOriginPosition(float deltaTime);
    /// Faces as the master does.
    void forceFacingDirection();
    bool isMasterAttacking() const;

    UnitClass getUnitClass() const override { return UnitClass::PET; }
    void applyStatusEffect(const TargetingStats& /*targetingStats*/) override {}
    void predictEffect(TargetingStats& /*targetingStats*/, float /*multiplier*/) override {}
    void startSearchingTarget() override;
    void startCombat(ITarget& /*target*/, bool /*targetLocked*/) override {}
    bool isInCombat() const override;
    bool isInDebuff() const override;
    bool isMoving() const override;

private:
    void onUpdate(float deltaTime) override;
    /// Faces the master's way once it has arrived, and otherwise the way it goes.
    void faceAfterMove();
    float squaredDistanceToOrigin() const;

    UnitFormationController* formation_ = nullptr;
    /// The lost master has been told of: the pet asks for it at every step, and says so once until it has one again.
    mutable bool masterLossSaid = false;
    std::string petId_;
    int star_ = 0;
    std::unique_ptr<Registration> petItemUpdateReg; // by pointer, so that this header needs only the token's name
};

void registerPetComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
