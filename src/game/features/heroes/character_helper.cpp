/*
 * Turns the stat tables into a hero's stats and those stats into one combat power number. A
 * level's row is multiplied by rarity and star factors, modifiers are then applied through a stat
 * component, and the final values are read back into a plain template. Combat power starts from
 * that template, lets the registered sources add their bonuses to five of its stats, and weighs
 * the results into a single integer. The source list is shared by the whole program, so a source
 * counts only in calculations made after it was added.
 */
#include "game/features/heroes/character_helper.h"

#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/info/character_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/squad_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::CharacterHelper {

using namespace Dungeon;

namespace {

// Scales the finished power of a squad, not its separate stats: a sum of 1000 counts as about 700.
constexpr float squadPowerMultiplier = 0.7f;

// The list only grows: nothing here removes a source or looks for duplicates, so one that is added
// twice is asked twice and its bonuses count twice.
struct CombatPowerSources : Singleton<CombatPowerSources> {
    std::vector<CombatPowerSource> sources;
};

// Turns a missing row into an exception, so that callers can bind the result to a reference
// without a null check. `kind` and `number` serve only the message.
template <class Row>
const Row& required(const Row* row, const CharacterInfo& info, const char* kind, int number) {
    if (!row)
        throwError<KeyNotFoundException>(fmt::format("No stats for {} {} of {}", kind, number, info.characterId));
    return *row;
}

/// Only the accessories that `star` unlocks count: an advance adds the next one before its result compares the hero's
/// stats with those of the record from before it.
UnitStatTemplate statsWithAccessories(const CharacterInfo& info, int level, int star) {
    const auto modifiers = AccessoryController::instance().getCharacterAccessoryModifiers(info.characterId, star);
    // With no modifiers the table stats are already the answer, which saves building a stat
    // component just to read the same values back.
    return modifiers.empty() ? getBaseStat(info, level, star) : getBaseStat(info, level, star, modifiers);
}

// The two percent operations go into separate sums of the stat. What remains is a flat value,
// which only float stats take: `if constexpr` drops that branch for the big integer ones, so a
// flat bonus to them does nothing.
template <class T>
void addTo(UnitStat<T>& stat, GlobalModifier::Operation operation, float value) {
    if (operation == GlobalModifier::Operation::PercentAdd)
        stat.addSumOfBaseAddPercent(value);
    else if (operation == GlobalModifier::Operation::PercentMultiply)
        stat.addSumOfBaseMultiPercent(value);
    else if constexpr (std::is_same_v<T, float>)
        stat.addSumOfBaseAddValue(value);
}

} // namespace

UnitStatTemplate getBaseStat(const CharacterInfo& info, int level, int star) {
    using Factors = CharacterStatFactors;
    // The level chooses the base row, while rarity and star only choose factors for it. Each of
    // the three rows must exist, or `required` throws.
    const auto& base = required(CharacterStatInfo::manager().at(info.statTable).findLevel(level), info, "level", level);
    const Factors& byRarity =
        required(CharacterRarityStatInfo::manager().at(info.rarityStatTable).findRarity(info.rarity), info, "rarity",
                 info.rarity);
    const Factors& byStar =
        required(CharacterStarStatInfo::manager().at(info.starStatTable).findStar(star), info, "star", star);

    // Multiplies the two factors together first and converts to an integer once, at the end. A
    // base of 1000 with factors 1.5 and 1.25 gives 1000 * 1.875 = 1875.
    const auto whole = [&](const BigInt& value, float Factors::*factor) {
        return (BigIntFloat(value) * (byRarity.*factor * byStar.*factor)).toBigInt();
    };
    // The same product for fractional stats, which need no conversion. Attack speed, move speed
    // and attack range bypass both helpers, so rarity and star leave them unchanged.
    const auto real = [&](float value, float Factors::*factor) { return value * byRarity.*factor * byStar.*factor; };
    const BigInt health = whole(base.health, &Factors::health);
    return {
        .totalHealth = health,
        .health = health,
        .defense = whole(base.defense, &Factors::defense),
        .accuracy = whole(base.accuracy, &Factors::accuracy),
        .evasion = whole(base.evasion, &Factors::evasion),
        .attack = whole(base.attack, &Factors::attack),
        .attackSpeed = info.attackSpeed,
        .moveSpeed = base.moveSpeed,
        .criticalDamageMultiplier = real(base.criticalDamageMultiplier, &Factors::criticalDamageMultiplier),
        .criticalChance = real(base.criticalChance, &Factors::criticalChance),
        .criticalResist = real(base.criticalResist, &Factors::criticalResist),
        .attackRange = base.attackRange,
        .healthRegenMultiplier = 1,
        .abilityCooldownSpeed = 1,
        .vulnerableHitDamageMultiplier =
            real(base.vulnerableHitDamageMultiplier, &Factors::vulnerableHitDamageMultiplier),
        .vulnerableHitChance = real(base.vulnerableHitChance, &Factors::vulnerableHitChance),
        .damageReductionMultiplier = real(base.damageReductionMultiplier, &Factors::damageReductionMultiplier),
        .damageReductionChance = real(base.damageReductionChance, &Factors::damageReductionChance),
    };
}

std::unique_ptr<UnitStatComponent> getBaseStatComponent(const CharacterInfo& info, int level, int star,
                                                        Modifiers modifiers) {
    auto stats = std::make_unique<UnitStatComponent>(getBaseStat(info, level, star));
    // Modifiers are applied in the order of the span, and expired ones are skipped here, so
    // callers need not filter them out. The component is a fresh one that the caller owns.
    for (const GlobalModifierPtr& modifier : modifiers) {
        if (!modifier->isExpired())
            modifier->applyModifier(*stats);
    }
    return stats;
}

// Health and total health both take the modified maximum, so the unit starts at full health.
// Health regeneration and cooldown speed are set to 1 rather than read from the component.
UnitStatTemplate getBaseStat(const CharacterInfo& info, int level, int star, Modifiers modifiers) {
    const auto stats = getBaseStatComponent(info, level, star, modifiers);
    return {
        .totalHealth = stats->MaxHealth.finalValue(),
        .health = stats->MaxHealth.finalValue(),
        .defense = stats->Defense.finalValue(),
        .accuracy = stats->Accuracy.finalValue(),
        .evasion = stats->Evasion.finalValue(),
        .attack = stats->AttackDamage.finalValue(),
        .attackSpeed = stats->AttackSpeed.finalValue(),
        .moveSpeed = stats->MovementSpeed.finalValue(),
        .criticalDamageMultiplier = stats->CriticalDamageMultiplier.finalValue(),
        .criticalChance = stats->CriticalChance.finalValue(),
        .criticalResist = stats->CriticalResist.finalValue(),
        .attackRange = stats->AttackRange.finalValue(),
        .healthRegenMultiplier = 1,
        .abilityCooldownSpeed = 1,
        .vulnerableHitDamageMultiplier = stats->VulnerableHitDamageMultiplier.finalValue(),
        .vulnerableHitChance = stats->VulnerableHitChance.finalValue(),
        .damageReductionMultiplier = stats->DamageReductionMultiplier.finalValue(),
        .damageReductionChance = stats->DamageReductionChance.finalValue(),
        .barrierDamageReductionMultiplier = stats->BarrierDamageReductionMultiplier.finalValue(),
    };
}

UnitStatTemplate createUnitStatTemplate(const CharacterItem& character) {
    return statsWithAccessories(character.characterInfo(), character.level(), character.starLevel());
}

void CombatPowerStats::addBuff(std::string_view actionType, float value) {
    using Stat = GlobalModifier::Stat;
    // An action that does not parse is ignored without an error, so a source may pass on actions
    // that have nothing to do with stats.
    const auto type = GlobalModifier::ActionType::tryParse(actionType);
    if (!type)
        return;
    switch (type->stat) {
    case Stat::MaxHealth: return addTo(health, type->operation, value);
    case Stat::AttackDamage: return addTo(attack, type->operation, value);
    case Stat::Defense: return addTo(defense, type->operation, value);
    case Stat::CriticalChance: return addTo(criticalChance, type->operation, value);
    case Stat::CriticalDamageMultiplier: return addTo(criticalDamageMultiplier, type->operation, value);
    default: return;
    }
}

void addCombatPowerSource(CombatPowerSource source) {
    CombatPowerSources::instance().sources.push_back(std::move(source));
}

// A star without a row gives an empty result here, where `CharacterItem::getSquadUnitCount` looks
// the row up with `at`.
std::optional<int> tryGetSquadUnitCount(const CharacterInfo& info, int star) {
    if (info.squadTable.empty())
        return 1;
    const CharacterSquadUnitInfo* units = CharacterSquadUnitInfo::manager().tryGetValue({info.squadTable, star});
    return units ? std::optional(units->unitCount) : std::nullopt;
}

BigInt calculateCombatPower(const CharacterItem& character, bool influenceToggle) {
    return calculateCombatPower(character.characterInfo(), character.level(), character.starLevel(), influenceToggle);
}

BigInt calculateCombatPower(const CharacterInfo& info, int level, int starLevel, bool influenceToggle) {
    // Accessories count only for a hero in the gallery. One that is not owned is rated by its
    // tables alone, though the sources below are still asked about it.
    const bool isOwned = CharacterGalleryController::instance().isCharacterUnlocked(info.characterId);
    const UnitStatTemplate base =
        isOwned ? statsWithAccessories(info, level, starLevel) : getBaseStat(info, level, starLevel);
    // The accessories are already inside these base values, so a source's percentage works on top
    // of them: if they raise attack from 1000 to 1200, it is taken of 1200.
    CombatPowerStats stats{UnitStat(base.health), UnitStat(base.attack), UnitStat(base.defense),
                           UnitStat(base.criticalChance), UnitStat(base.criticalDamageMultiplier)};
    for (const CombatPowerSource& source : CombatPowerSources::instance().sources)
        source(info, influenceToggle, stats);
    return calculateCombatPower(stats.health.finalValue(), stats.attack.finalValue(), stats.defense.finalValue(),
                                stats.criticalChance.finalValue(), stats.criticalDamageMultiplier.finalValue(),
                                info.type == CharacterType::Squad ? squadPowerMultiplier : 1.f);
}

BigInt calculateCombatPower(const BigIntFloat& health, const BigIntFloat& attack, const BigIntFloat& defense,
                            float criticalChance, float criticalDamageMultiplier, float characterTypeMultiplier) {
    // The average damage of a hit, with the critical chance as a fraction of 1. Attack 100, chance
    // 0.25 and multiplier 2 give 50 + 75 = 125.
    const BigIntFloat meanHit = attack * (criticalChance * criticalDamageMultiplier) + attack * (1 - criticalChance);
    // With that 125, health 1000 and defense 50 the sum is 200 + 500 + 50 = 750, or about 525 for
    // a squad.
    return ((health * 0.2f + meanHit * 4 + defense) * characterTypeMultiplier).toBigInt();
}

} // namespace Kelvo::Marchfall::CharacterHelper
