#pragma once

#include "engine/content/content_check.h"
#include "game/battle/units/animated_state.h"

#include <optional>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Info {
struct CharacterSkillInfo;
struct CharacterSkillStatInfo;
struct EnemySkillInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {
class BossController;
class CharacterController;
} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::Dungeon::Skill {

/// A lasting ability of a unit: a component on or below the unit's object, with no state of its own in the unit's
/// machine. Each time the unit starts fighting, the passive shows its cast actions and sets up its triggers; when one
/// of them fires, it delivers a record, through its trigger actions or, without any, straight to the target.
///
/// The component serves every life of its pooled unit. Whatever it registers on units ends with their reset.
class PassiveSkill : public Engine::Component, public IActionState {
public:
    /// Null while it is bound to no unit.
    virtual UnitController* unit() const = 0;

    void getActions(ActionEventList& actionEvents) const override;
    /// Plays the cast actions at the unit, then sets the passive up. Called when the unit enters its Start state.
    void execute();
    /// Delivers one record to one target: at once without trigger actions, otherwise only by what they spawn.
    void doAllActions(const TargetingStatsPtr& targetingStats, ITarget& target);

protected:
    virtual void _execute() = 0;

    std::vector<ActionEventHolderDelayed> castActions;
    std::optional<std::vector<ActionEventHolderDelayed>> triggerActions; ///< absent, unlike empty, delivers directly

private:
    void play(const ActionEventHolderDelayed& action, const TargetingStatsPtr& targetingStats, ITarget& target);

    ENGINE_FIELDS(Engine::Component, castActions, triggerActions)
};

/// A passive of a hero or a soldier. Its numbers are those of the character's skill row 101 at the unit's star.
class CharacterPassiveSkill : public PassiveSkill {
public:
    /// Binds it to the unit and finds its row; a missing row or star is logged, and then every key takes its default.
    void setUnit(CharacterController& owner);
    UnitController* unit() const override;
    virtual int skillIndex() const { return 101; }
    /// False when the row was not found.
    bool tryGetCharacterSkillInfo(const CharacterSkillInfo*& info) const;

protected:
    /// The numbers at the unit's star; empty when the table has none.
    const PropertyBlock& extraData() const;
    CharacterController& owner() const { return *characterUnit; }

    CharacterController* characterUnit = nullptr;
    const CharacterSkillInfo* skillInfo = nullptr;
    const CharacterSkillStatInfo* statInfo = nullptr;
};

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon::Passive {

/// A passive of a boss, configured by the boss's `EnemySkillInfo` row at its skill index, which the boss's template
/// gives, from the same place in content as the row.
class BossPassiveSkill : public Skill::PassiveSkill {
public:
    /// Binds it to the boss and hands its row to `onUnitSet`; a missing row is logged.
    void setUnit(BossController& owner);
    UnitController* unit() const override;
    virtual int skillIndex() const { return _skillIndex; }
    /// False when the boss has no row at the passive's index.
    bool tryGetEnemySkillInfo(const EnemySkillInfo*& info) const;
    void checkContent(Engine::ContentCheck& check) const override {
        PassiveSkill::checkContent(check);
        if (skillIndex() <= 0)
            check.fail("it is a boss passive, but its template names no skillIndex");
    }

protected:
    /// Reads the numbers of the row.
    virtual void onUnitSet(const EnemySkillInfo& /*row*/) {}
    /// The row is missing: nothing of an earlier life's row may be kept.
    virtual void onUnitSetWithoutRow() {}
    BossController& owner() const { return *bossUnit; }

    BossController* bossUnit = nullptr;

private:
    int _skillIndex = 0;

public:
    template <class List>
    void describeFields(List& engineList) {
        PassiveSkill::describeFields(engineList);
        engineList.field("skillIndex", _skillIndex);
    }
};

} // namespace Kelvo::Marchfall::Dungeon::Passive
