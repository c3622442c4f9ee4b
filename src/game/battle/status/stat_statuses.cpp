/*
 * Changes a unit in two ways: by putting modifiers on its stats while a status is active, and by
 * adjusting the multipliers of a damage or heal request. A `FinalStat` kind builds its modifiers
 * in `addModifier` on each activation, and its buffer expires them on deactivation. The request
 * kinds keep no such state: `updateMultiplier` checks the side and the type of the request, and
 * then writes into the multipliers it was given.
 */
#include "game/battle/status/stat_statuses.h"

#include "core/numbers/big_int_float.h"
#include "game/battle/effects/requests.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"
#include "game/info/character_info.h"

#include <cmath>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

using Stats = UnitStatComponent;
using BaseAdd = UnitStatModifier::FloatBaseAdd;
using PercentAdd = UnitStatModifier::FloatBasePercentAdd;

// Both hooks of `EvilCurse` walk this one list, so that each shield added is also removed.
constexpr Tag rescues[]{Tag::Revive, Tag::Unbreakable};

bool isAffiliatedWith(UnitController& unit, std::string_view affiliationId) {
    // An enemy, or a hero without an info entry, counts as not affiliated.
    const auto* hero = unit.as<CharacterController>();
    const CharacterInfo* info = hero ? CharacterInfo::manager().tryGetValue(hero->characterId()) : nullptr;
    return info && info->affiliationId == affiliationId;
}

} // namespace

void ModifierBuffer::add(UnitStatComponent& target, std::initializer_list<Stat> stats, UnitStatModifierPtr modifier) {
    // The buffer and the stats share one modifier object, so expiring it once takes effect on
    // every stat that holds it.
    _modifiers.push_back(modifier);
    for (const Stat& stat : stats)
        std::visit([&](auto member) { (target.*member).addModifier(modifier); }, stat);
}

void ModifierBuffer::expireAndClearAll() {
    for (const UnitStatModifierPtr& modifier : _modifiers)
        modifier->setExpired();
    // The next activation makes new modifiers, so the expired ones must not stay here.
    _modifiers.clear();
}

void FinalStat::onActiveInGroup() {
    Instance::onActiveInGroup();
    addModifier();
}

void FinalStat::onInactiveInGroup() {
    Instance::onInactiveInGroup();
    modBuffer.expireAndClearAll();
}

UnitStatComponent& FinalStat::targetStat() const {
    return appliedTarget().stat();
}

void SingleStat::addModifier() {
    switch (stage) {
    case Stage::BaseAdd: return modify<BaseAdd>({stat}, modValue);
    case Stage::BasePercentAdd: return modify<PercentAdd>({stat}, modValue);
    case Stage::BasePercentMultiply: return modify<UnitStatModifier::FloatBasePercentMultiply>({stat}, modValue);
    }
}

void HeroEncouragement::addModifier() {
    modify<PercentAdd>({&Stats::AttackDamage, &Stats::Defense, &Stats::CriticalChance, &Stats::CriticalDamageMultiplier,
                        &Stats::Accuracy, &Stats::Evasion, &Stats::VulnerableHitChance},
                       modValue);
}

void Alert::addModifier() {
    // With a movement value of 0.2 and a multiplier of 1.5, an affiliated hero gets 0.3 and other
    // units get 0.2.
    const float scale = isAffiliatedWith(appliedTarget(), AFFILIATION) ? values.affiliationMultiplier : 1;
    modify<PercentAdd>({&Stats::Evasion, &Stats::MovementSpeed}, values.movementModValue * scale);
    modify<BaseAdd>({&Stats::DamageReductionChance}, values.reductionModValue * scale);
    if (appliedTarget().matchClassFilter(UnitClass::Tank))
        modify<PercentAdd>({&Stats::Defense}, values.defenseModValue * scale);
}

void Curse::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    if (request.is(Perspective::Receiver, MultiplierType::Heal))
        multipliers.statusAdditive.multiplyFinalMultiplierValue(0);
}

void EvilCurse::onActiveInGroup() {
    Curse::onActiveInGroup();
    for (const Tag tag : rescues)
        appliedTarget().status().addEffectShield(tag);
}

void EvilCurse::onInactiveInGroup() {
    Curse::onInactiveInGroup();
    for (const Tag tag : rescues)
        appliedTarget().status().removeEffectShield(tag);
}

void HealReduction::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    if (request.is(Perspective::Receiver, MultiplierType::Heal))
        multipliers.statusAdditive.addSumOfBaseAddValue(-percentReduction);
}

void DamageIncrease::updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) {
    // This test serves the derived kinds too. They override only `increase`, which chooses where
    // the bonus goes.
    if (request.is(Perspective::Sender, MultiplierType::Damage))
        increase(multipliers);
}

void DamageIncrease::increase(RequestMultiplier& multipliers) const {
    multipliers.statusAdditive.addSumOfBaseAddValue(percentIncrease);
}

void DamageIncreaseOverClass::increase(RequestMultiplier& multipliers) const {
    // The target is not known here, so the class goes along with the bonus as its condition.
    multipliers.addTargetClassAdditive(targetClass, percentIncrease);
}

void DamageIncreaseOverStatus::increase(RequestMultiplier& multipliers) const {
    multipliers.addTargetStatusAdditive(targetStatus, percentIncrease);
}

void CounterAttack::increase(RequestMultiplier& multipliers) const {
    const Stats& stat = appliedTarget().stat();
    // The second test keeps the division below from dividing by zero.
    if (!stat.isAlive() || healthPercentInterval <= 0)
        return;
    const float health = BigIntFloat::divideToFloat01(stat.CurrentHealth().getValue(), stat.MaxHealth.finalValue());
    // Only full intervals count. At 35% health with an interval of 0.2, 0.65 / 0.2 is 3.25, which
    // floors to 3, so an increase of 0.1 per interval adds 0.3.
    multipliers.statusAdditive.addSumOfBaseAddValue(percentIncrease * std::floor((1 - health) / healthPercentInterval));
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
