#pragma once

#include "core/numbers/big_int_float.h"
#include "game/features/heroes/fwd.h"
#include "game/stats/global_modifier.h"
#include "game/stats/unit_stat_component.h"

#include <span>

namespace Kelvo::Marchfall::CharacterHelper {

// What the tables and the accessories make of a hero. Levels and stars are numbers, not indices; one that a stat table
// lacks is a KeyNotFoundException.

constexpr int NORMAL_ATTACK_INDEX = 1;
constexpr int CRITICAL_ATTACK_INDEX = 2;
constexpr int ABILITY_ATTACK_INDEX = 3;

constexpr bool isSkillPassive(int skillIndex) {
    return skillIndex >= 101 && skillIndex <= 199;
}

using Modifiers = std::span<const Dungeon::GlobalModifierPtr>;

Dungeon::UnitStatTemplate getBaseStat(const CharacterInfo& info, int level, int star);
Dungeon::UnitStatTemplate getBaseStat(const CharacterInfo& info, int level, int star, Modifiers modifiers);
std::unique_ptr<Dungeon::UnitStatComponent> getBaseStatComponent(const CharacterInfo& info, int level, int star,
                                                                 Modifiers modifiers);
/// The units that a hero marches with at a star: 1 for one that marches alone, none when its squad table lacks the
/// star.
std::optional<int> tryGetSquadUnitCount(const CharacterInfo& info, int star);

/// What the hero's units start from, accessories included.
Dungeon::UnitStatTemplate createUnitStatTemplate(const CharacterItem& character);

/// The five stats that combat power is made of.
struct CombatPowerStats {
    /// Adds a stat action's value. Other stats, and flat health, attack or defense, are ignored.
    void addBuff(std::string_view actionType, float value);

    Dungeon::UnitStat_BigInt health;
    Dungeon::UnitStat_BigInt attack;
    Dungeon::UnitStat_BigInt defense;
    Dungeon::UnitStat_Float criticalChance;
    Dungeon::UnitStat_Float criticalDamageMultiplier;
};

/// A feature whose account-wide bonuses count towards combat power. Sources are asked in the order they were added.
using CombatPowerSource = std::function<void(const CharacterInfo& info, bool influenceToggle, CombatPowerStats& stats)>;
void addCombatPowerSource(CombatPowerSource source);

BigInt calculateCombatPower(const CharacterItem& character, bool influenceToggle);
BigInt calculateCombatPower(const CharacterInfo& info, int level, int starLevel, bool influenceToggle);
BigInt calculateCombatPower(const BigIntFloat& health, const BigIntFloat& attack, const BigIntFloat& defense,
                            float criticalChance, float criticalDamageMultiplier, float characterTypeMultiplier);

} // namespace Kelvo::Marchfall::CharacterHelper
