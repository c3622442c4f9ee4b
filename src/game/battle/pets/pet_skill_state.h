#pragma once

#include "engine/content/content_check.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/pets/pet_unit_controller.h"
#include "game/stats/unit_class.h"

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Info {
struct PetSkillInfo;
struct PetSkillStatInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

/// A status that a pet's skill gives, and the key of the skill's block that holds its level.
struct PetSkillStatus {
    StatusEffect::Type type{};
    std::string levelKey = "statusEffectLevel";
};
BOOST_DESCRIBE_STRUCT(PetSkillStatus, (), (type, levelKey))

/// A pet's skill. It may be cast when its cooldown is over, its condition holds, the pet is near its master and
/// some target is in range. Each of its `actions` carries the effect; `_castActions` are for show, at the pet.
class PetSkillState : public PetState {
public:
    PetStateId state() const override { return PetStateId::Skill; }
    void onCreated() override;
    void start() override;
    void getActions(ActionEventList& actionEvents) const override;
    void checkContent(Engine::ContentCheck& check) const override;

    const PetSkillInfo* skillInfo() const { return _skillInfo; }
    /// The row of the pet's star, or else the first row; null when the skill has no rows at all.
    const PetSkillStatInfo* statInfo() const;
    /// The block of the row that the current cast took at its start, or else of `statInfo`; an empty one without
    /// either.
    const PropertyBlock& properties() const;
    /// Whether the cooldown, and with `OnCooldownAndCombat` the formation's fighting, allow a cast.
    bool isCastConditionReady() const;

protected:
    virtual int skillIndex() const { return 1; }
    virtual void _doSkillAction(const ActionEventHolderDelayed& action) = 0;
    /// Whether it gives the `statuses` that its template names, which must then name some.
    virtual bool readsStatuses() const { return false; }
    /// Whether it gives them only to a `targetClass`, which its template must then name.
    virtual bool singlesOutClass() const { return false; }

    bool _isReady(const std::any& param) override;
    void _onEnterInner(PetStateId prevState, const std::any& param) override;
    void _updateInner(float deltaTime) override;
    void _onExit(PetStateId nextState) override;
    void doAction(const ActionEventHolderDelayed& action) final { _doSkillAction(action); }

    /// Plays the action from the pet at the target with the record, when the target is valid.
    void doActionOnTargetIfValid(const ActionEventHolder& action, const TargetingStatsPtr& targetingStats,
                                 ITarget* target) const;
    TargetingStatsPtr statusStats(StatusEffect::Type type) const;
    TargetingStatsPtr statusStats(StatusEffect::Type type, int level, float duration) const;
    /// Every living character of the formation's present groups, by slot.
    std::vector<CharacterController*> formationCharacters() const;

    /// The nearest target that the readiness test found.
    TargetHandle target() const { return _target; }
    /// The level of each of `statuses` in the block, or `defaultLevel` where the block has none.
    std::vector<int> statusLevels(int defaultLevel) const;

    /// What it gives, as its template names them: the pet generator writes them beside the skill's numbers and
    /// texts, so that one edit there changes the skill. Not every skill reads them.
    std::vector<PetSkillStatus> statuses;
    /// The only class that it gives them to, for the skills that single one out.
    UnitClass targetClass = UnitClass::ALL;

private:
    std::size_t currentCastActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _castActions;
    const PetSkillInfo* _skillInfo = nullptr;
    const PetSkillStatInfo* castStatInfo = nullptr; ///< for the length of a cast
    TargetHandle _target;

    ENGINE_FIELDS(PetState, _castActions, statuses, targetClass)
};

/// Gives something to every living character of the formation of `targetUnitClass`.
class PetTeamBuffState : public PetSkillState {
protected:
    virtual UnitClass targetUnitClass() const { return targetClass; }
    virtual void doActionOnFormationUnit(CharacterController& character, const ActionEventHolderDelayed& action) = 0;
    void _doSkillAction(const ActionEventHolderDelayed& action) override;
};

/// Gives something to every living character of the master's own group of `targetUnitClass`.
class PetSquadBuffState : public PetSkillState {
protected:
    virtual UnitClass targetUnitClass() const { return targetClass; }
    virtual void doActionOnGroupUnit(CharacterController& character, const ActionEventHolderDelayed& action) = 0;
    void _doSkillAction(const ActionEventHolderDelayed& action) override;
};

void registerPetAbilities(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
