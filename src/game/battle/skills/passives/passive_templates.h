#pragma once

#include "core/containers/property_block.h"
#include "engine/content/content_check.h"
#include "game/battle/skills/passive_skill.h"
#include "game/info/status_effect_type.h"
#include "game/stats/unit_class.h"

#include <boost/describe/class.hpp>
#include <vector>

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

/// Keeps the row's numbers, or none without a row.
class BossPropertiesPassive : public BossPassiveSkill {
protected:
    void onUnitSet(const EnemySkillInfo& row) override;
    void onUnitSetWithoutRow() override { skillProperties.reset(); }
    const PropertyBlock& properties() const;

    std::optional<PropertyBlock> skillProperties;
};

/// A lasting status of `buffType`, as its template names it, on the boss itself from the start of the fight.
class SelfPersistentBuffBossPassive_OnAssign : public BossPropertiesPassive {
public:
    void checkContent(Engine::ContentCheck& check) const override {
        BossPropertiesPassive::checkContent(check);
        if (buffType == StatusEffect::Type::Unknown)
            check.fail("it lays a buff, but its template names no buffType");
    }

private:
    void _execute() override;

    StatusEffect::Type buffType{};

    ENGINE_FIELDS(BossPropertiesPassive, buffType)
};

/// A lasting status of `nerfType`, as its template names it, on every unit that the boss's damage hits.
class TargetNerfBossPassive_OnAfterDealDamage : public BossPropertiesPassive {
public:
    void checkContent(Engine::ContentCheck& check) const override {
        BossPropertiesPassive::checkContent(check);
        if (nerfType == StatusEffect::Type::Unknown)
            check.fail("it lays a nerf, but its template names no nerfType");
    }

private:
    void _execute() override;

    StatusEffect::Type nerfType{};

    ENGINE_FIELDS(BossPropertiesPassive, nerfType)
};

/// What the damage from senders of a class gains or loses: 1 doubles it, -0.5 halves it.
struct SenderClassDamageMultiplier {
    UnitClass filter = UnitClass::ALL;
    float value = 0;
};
BOOST_DESCRIBE_STRUCT(SenderClassDamageMultiplier, (), (filter, value))

/// Changes the damage the boss takes by the class of its sender: the first entry of its template whose filter matches
/// adds its value.
class SenderClassDamageUpdateBossPassive_OnBeforeTakeEffects : public BossPassiveSkill {
public:
    void checkContent(Engine::ContentCheck& check) const override {
        BossPassiveSkill::checkContent(check);
        if (senderClassDamageMultipliers.empty())
            check.fail(
                "it changes damage by the sender's class, but its template names no senderClassDamageMultipliers");
    }

private:
    void _execute() override;

    std::vector<SenderClassDamageMultiplier> senderClassDamageMultipliers;

    ENGINE_FIELDS(BossPassiveSkill, senderClassDamageMultipliers)
};

/// The boss passives with rules of their own.
void registerBossPassives(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon::Passive

namespace Kelvo::Marchfall::Dungeon {

/// Every hero, squad and boss passive, each under its class's name.
void registerPassiveSkills(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::Dungeon
