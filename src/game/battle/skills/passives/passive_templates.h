#pragma once

#include "engine/content/content_check.h"
#include "game/battle/skills/passive_skill.h"
#include "game/info/status_effect_type.h"
#include "game/stats/unit_class.h"

#include <span>

// The shapes that most passives take. Each per-unit passive is one of them with a few constants; the name of a shape
// says when it acts.

namespace Kelvo::Marchfall::Dungeon::Skill {

/// What tells one lasting buff of a character from another. The unit's template gives it, from the same place in
/// content as the passive's numbers.
struct CharacterPassiveConstants {
    StatusEffect::Type buffType{};
    UnitClass characterClass = UnitClass::ALL; ///< Whom a class buff reaches.
};

/// A character's passive that lays a lasting status of `buffType`.
class PersistentBuffCharacterPassive : public CharacterPassiveSkill {
protected:
    CharacterPassiveConstants constants;

public:
    void checkContent(Engine::ContentCheck& check) const override {
        if (constants.buffType == StatusEffect::Type::Unknown)
            check.fail("it lays a buff, but its template names no buffType");
    }

    template <class List>
    void describeFields(List& engineList) {
        CharacterPassiveSkill::describeFields(engineList);
        engineList.field("buffType", constants.buffType);
        engineList.field("characterClass", constants.characterClass);
    }
};

/// A lasting status on the unit itself, from its start for as long as it lives.
class SelfPersistentBuffCharacterPassive_OnAssign : public PersistentBuffCharacterPassive {
    void _execute() override;
};

/// A lasting status from the unit on every living unit of its formation, itself included, each its own copy.
class TeamPersistentBuffPassive_OnAssign : public PersistentBuffCharacterPassive {
    void _execute() override;
};

/// The same for the living units of the formation whose class `characterClass` holds, sharing one record.
class CharacterClassPersistentBuffPassive_OnAssign : public PersistentBuffCharacterPassive {
    void _execute() override;
};

/// Brings its unit back once, when it has died.
class SelfReviveCharacterPassive_OnDead : public CharacterPassiveSkill {
    void _execute() override;
};

/// Keeps its unit from dying for a while, the first time a blow would kill it.
class SelfUnbreakablePassive_OnBeforeDie : public CharacterPassiveSkill {
    void _execute() override;
};

/// A revival of its own: it acts as `SelfReviveCharacterPassive_OnDead`.
class Squad66Passive final : public CharacterPassiveSkill {
    void _execute() override;
};

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon::Passive {

struct BossPassiveConstants {
    int skillIndex = 101;
    StatusEffect::Type statusType{}; ///< the buff or the nerf
};

/// Keeps the row's numbers, or none without a row.
class BossPropertiesPassive : public BossPassiveSkill {
protected:
    void onUnitSet(const EnemySkillInfo& row) override;
    void onUnitSetWithoutRow() override { skillProperties.reset(); }
    const PropertyBlock& properties() const;

    std::optional<PropertyBlock> skillProperties;
};

/// A lasting status on the boss itself from the start of the fight.
class SelfPersistentBuffBossPassive_OnAssign : public BossPropertiesPassive {
public:
    explicit SelfPersistentBuffBossPassive_OnAssign(const BossPassiveConstants& constants) : constants(constants) {}
    int skillIndex() const override { return constants.skillIndex; }

private:
    void _execute() override;

    BossPassiveConstants constants;
};

/// A lasting status on every unit that the boss's damage hits.
class TargetNerfBossPassive_OnAfterDealDamage : public BossPropertiesPassive {
public:
    explicit TargetNerfBossPassive_OnAfterDealDamage(const BossPassiveConstants& constants) : constants(constants) {}
    int skillIndex() const override { return constants.skillIndex; }

private:
    void _execute() override;

    BossPassiveConstants constants;
};

/// Changes the damage the boss takes by the class of its sender: the first entry whose filter matches adds its value.
class SenderClassDamageUpdateBossPassive_OnBeforeTakeEffects : public BossPassiveSkill {
public:
    using Multipliers = std::span<const std::pair<UnitClass, float>>;

    SenderClassDamageUpdateBossPassive_OnBeforeTakeEffects(int skillIndex, Multipliers senderClassDamageMultipliers)
        : skillIndex_(skillIndex), senderClassDamageMultipliers(senderClassDamageMultipliers) {}
    int skillIndex() const override { return skillIndex_; }

private:
    void _execute() override;

    int skillIndex_;
    Multipliers senderClassDamageMultipliers;
};

/// The boss passives with rules of their own.
void registerBossPassives(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon::Passive

namespace Kelvo::Marchfall::Dungeon {

/// Every hero, squad and boss passive, each under its class's name.
void registerPassiveSkills(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
