/*
 * Links a unit's stats to its template and keeps the current health in step with the maximum.
 * `forEachStat` is the one walk over the stats that setup, rebasing, resetting and the frame's
 * step share. A change of `MaxHealth` comes back through the subscription to `onMaxHealthUpdate`,
 * which compares it with `_previousMaxHealth` and rewrites the health; `changeAtOnce` holds that
 * back with a flag, `resetStaticStats` by zeroing the remembered maximum.
 */
#include "game/stats/unit_stat_component.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/numbers/big_int_float.h"

#include <algorithm>

namespace Kelvo::Marchfall::Dungeon {

// A stat's place in this list is its bit in `statsWithModifiers`: `MaxHealth` has 1, `Defense` 2,
// `Accuracy` 4. The constructor and `updateModifiers` count along it alike, and the mask has room
// for 32 stats.
template <class Visit>
void UnitStatComponent::forEachStat(Visit visit) {
    visit(MaxHealth, _statBase.health);
    visit(Defense, _statBase.defense);
    visit(Accuracy, _statBase.accuracy);
    visit(Evasion, _statBase.evasion);
    visit(AttackDamage, _statBase.attack);
    visit(AttackSpeed, _statBase.attackSpeed);
    visit(MovementSpeed, _statBase.moveSpeed);
    visit(CriticalDamageMultiplier, _statBase.criticalDamageMultiplier);
    visit(CriticalChance, _statBase.criticalChance);
    visit(CriticalResist, _statBase.criticalResist);
    visit(AttackRange, _statBase.attackRange);
    visit(AbilityCooldownSpeed, _statBase.abilityCooldownSpeed);
    visit(VulnerableHitDamageMultiplier, _statBase.vulnerableHitDamageMultiplier);
    visit(VulnerableHitChance, _statBase.vulnerableHitChance);
    visit(DamageReductionMultiplier, _statBase.damageReductionMultiplier);
    visit(DamageReductionChance, _statBase.damageReductionChance);
    visit(BarrierDamageReductionMultiplier, _statBase.barrierDamageReductionMultiplier);
}

UnitStatComponent::UnitStatComponent(const UnitStatTemplate& unitStatTemplate)
    : onMaxHealthUpdateReg(std::make_unique<Registration>(MaxHealth.onValueChangeEvent().subscribe(
          [this](const UnitStat_BigInt& stat) { onMaxHealthUpdate(stat.finalValue()); }))) {
    std::uint32_t bit = 1;
    forEachStat([&](auto& stat, const auto&) {
        stat.reportModifiersTo(statsWithModifiers, bit);
        bit <<= 1;
    });
    setBaseStat(unitStatTemplate);
}

UnitStatComponent::~UnitStatComponent() = default;

void UnitStatComponent::setBaseStat(const UnitStatTemplate& unitStatTemplate) {
    _statBase = unitStatTemplate;
    forEachStat([](auto& stat, const auto& base) { stat.setBaseValue(base); });
    _previousMaxHealth = MaxHealth.finalValue();
}

// With health 50 of 100, a maximum of 200 gives 200 * 0.5 = 100; a maximum of 60 leaves 50 alone,
// but would cut 80 to 60.
void UnitStatComponent::onMaxHealthUpdate(const BigInt& newMax) {
    // Leaves `_previousMaxHealth` as it was before the batch, for the call at its end to compare
    // with.
    if (isChangingAtOnce)
        return;
    const BigInt previousMax = std::exchange(_previousMaxHealth, newMax);
    if (previousMax.isZero())
        return;
    const BigInt& health = currentHealth.getValue();
    if (newMax > previousMax)
        currentHealth.setValue((BigIntFloat(newMax) * BigIntFloat::divideToFloat01(health, previousMax)).toBigInt());
    else if (newMax < previousMax && health > newMax)
        currentHealth.setValue(newMax);
}

// A nested call puts the flag back to true, so only the outermost adjusts the health. With health
// 80 of 100, a maximum that goes to 50 and back to 100 leaves 80; taken singly, the changes would
// cut it to 50 and then raise it to 100.
void UnitStatComponent::changeAtOnce(const std::function<void()>& changes) {
    const bool wasChanging = std::exchange(isChangingAtOnce, true);
    LogUtil::logFailures(changes);
    isChangingAtOnce = wasChanging;
    onMaxHealthUpdate(BigInt(MaxHealth.finalValue()));
}

void UnitStatComponent::resetStaticStats() {
    _previousMaxHealth = 0; // so that the health does not follow the maximum
    forEachStat([](auto& stat, const auto& base) { stat.reset(base); });
    _previousMaxHealth = MaxHealth.finalValue();
}

void UnitStatComponent::resetToDefault() {
    resetStaticStats();
    currentHealth.setValue(_statBase.health);
}

void UnitStatComponent::recalculateDynamicStats() {
    currentHealth.setValue(MaxHealth.finalValue());
}

void UnitStatComponent::setSquadUnitCount(int unitCount) {
    SquadUnitDivisionMultiplier = 1.f / static_cast<float>(std::max(unitCount, 1));
}

void UnitStatComponent::updateModifiers() {
    if (statsWithModifiers == 0)
        return;
    std::uint32_t bit = 1;
    forEachStat([&](auto& stat, const auto&) {
        if ((statsWithModifiers & bit) != 0)
            stat.updateModifiers();
        bit <<= 1;
    });
}

bool UnitStatComponent::decreaseCurrentHealth(const BigInt& damage) {
    // With 30 left, a hit of 50 leaves 0 and answers true; the next answers false, as nothing is
    // left to take.
    if (damage.sign() <= 0 || currentHealth.getValue().sign() <= 0)
        return false;
    currentHealth.setValue(std::max(currentHealth.getValue() - damage, BigInt()));
    return true;
}

bool UnitStatComponent::increaseCurrentHealth(const BigInt& value) {
    // Health above the maximum, as `resetStaticStats` can leave it, is refused here rather than
    // cut by the `min` below.
    if (value.sign() <= 0 || currentHealth.getValue() >= MaxHealth.finalValue())
        return false;
    currentHealth.setValue(std::min(currentHealth.getValue() + value, MaxHealth.finalValue()));
    return true;
}

bool UnitStatComponent::isKilledByDamage(const BigInt& damage) const {
    return currentHealth.getValue().sign() > 0 && damage >= currentHealth.getValue();
}

void UnitStatComponent::updateAbilityCooldown(float deltaTime) {
    const float remaining = abilityCooldown.getValue();
    if (banAbilityCooldownCount <= 0 && remaining > 0)
        abilityCooldown.setValue(std::max(remaining - AbilityCooldownSpeed.finalValue() * deltaTime, 0.f));
}

void UnitStatComponent::setAbilityCooldown(float castInterval) {
    abilityCooldown.setValue(castInterval);
}

void UnitStatComponent::setBanDeathCount(int count) {
    // The count goes first, so that the listeners woken by the assignment see the new one in
    // `isAlive`.
    _banDeathCount = count;
    currentHealth.setValue(currentHealth.getValue());
}

} // namespace Kelvo::Marchfall::Dungeon
