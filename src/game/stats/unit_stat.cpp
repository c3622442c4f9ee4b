/*
 * Computes stats from a base and bonuses, in two layers. UnitStat gathers bonuses by stage and
 * marks its cached result stale, so the arithmetic runs at the next read of the final value. A
 * modifier pushes its value into one stage through the overload for the stat's number type.
 * ModifiableUnitStat keeps the list of modifiers; since the stages only accumulate, taking one out
 * means clearing the bonuses and applying the remaining ones again, after which listeners are
 * told.
 */
#include "game/stats/unit_stat.h"

#include "core/events/smart_event.h"
#include "core/numbers/big_int_float.h"
#include "core/text/format.h"
#include "core/throw_error.h"

#include <algorithm>

namespace Kelvo::Marchfall::Dungeon {

// With base 100, multiPercent 0.5, addValue 20, addPercent 0.1 and finalMultiplier 2, the result
// is (20 + 150) * 1.1 * 2 = 374.
template <>
void UnitStat<float>::recompute() const {
    const float value = finalMultiplier * ((addValue + base * (1 + multiPercent)) * (1 + addPercent));
    // Written this way round, the test also turns a NaN into 0.
    cachedValue = value > 0 ? value : 0;
    isStale = false;
}

template <>
void UnitStat<BigInt>::recompute() const {
    // The stages stay in BigIntFloat and are converted once at the end, so fractions are not cut
    // off between them.
    const BigIntFloat flat = BigIntFloat(base) * (1 + multiPercent) + addValue;
    cachedValue = std::max((flat * (1 + addPercent) * finalMultiplier).toBigInt(), BigInt());
    isStale = false;
}

template <class T>
void UnitStat<T>::setBaseValue(T value) {
    base = std::move(value);
    isStale = true;
}

// The base stays. The factor goes back to 1, not 0, which would wipe out the stat.
template <class T>
void UnitStat<T>::resetMultipliers() {
    addValue = T();
    addPercent = 0;
    multiPercent = 0;
    finalMultiplier = 1;
    isStale = true;
}

template <class T>
void UnitStat<T>::reset(T statBase) {
    resetMultipliers();
    setBaseValue(std::move(statBase));
}

template <class T>
void UnitStat<T>::addSumOfBaseAddValue(const T& applyValue) {
    addValue += applyValue;
    isStale = true;
}

template <class T>
void UnitStat<T>::addSumOfBaseAddPercent(float applyValue) {
    addPercent += applyValue;
    isStale = true;
}

template <class T>
void UnitStat<T>::addSumOfBaseMultiPercent(float applyValue) {
    multiPercent += applyValue;
    isStale = true;
}

// Factors multiply while percentages add up: 0.5 applied twice leaves a quarter, whereas two
// additions of 0.5 make 1.
template <class T>
void UnitStat<T>::multiplyFinalMultiplierValue(float value) {
    finalMultiplier *= value;
    isStale = true;
}

// The member templates are defined in this source file, so a further number type needs its own
// instantiation here to link.
template class UnitStat<BigInt>;
template class UnitStat<float>;

void UnitStatModifier::FloatBaseAdd::applyModifier(UnitStat_BigInt&) const {
    throwError<InvalidOperationException>("UnitBigStat can not apply Float Base Add Modifier");
}

void UnitStatModifier::FloatBaseAdd::applyModifier(UnitStat_Float& target) const {
    target.addSumOfBaseAddValue(applyValue);
}

std::string UnitStatModifier::FloatBaseAdd::getDesc() const {
    return "Float Base Add: " + toText(applyValue);
}

void UnitStatModifier::BigIntBaseAdd::applyModifier(UnitStat_BigInt& target) const {
    target.addSumOfBaseAddValue(applyValue);
}

void UnitStatModifier::BigIntBaseAdd::applyModifier(UnitStat_Float&) const {
    throwError<InvalidOperationException>("UnitFloatStat can not apply BigInt Base Add Modifier");
}

std::string UnitStatModifier::BigIntBaseAdd::getDesc() const {
    return "BigInt Base Add: " + toText(applyValue);
}

void UnitStatModifier::FloatBasePercentMultiply::applyModifier(UnitStat_BigInt& target) const {
    target.addSumOfBaseMultiPercent(applyValue);
}

void UnitStatModifier::FloatBasePercentMultiply::applyModifier(UnitStat_Float& target) const {
    target.addSumOfBaseMultiPercent(applyValue);
}

std::string UnitStatModifier::FloatBasePercentMultiply::getDesc() const {
    return "Float Base Multi Percent Add: " + toText(applyValue);
}

void UnitStatModifier::FloatBasePercentAdd::applyModifier(UnitStat_BigInt& target) const {
    target.addSumOfBaseAddPercent(applyValue);
}

void UnitStatModifier::FloatBasePercentAdd::applyModifier(UnitStat_Float& target) const {
    target.addSumOfBaseAddPercent(applyValue);
}

std::string UnitStatModifier::FloatBasePercentAdd::getDesc() const {
    return "Float Base Percent Add: " + toText(applyValue);
}

void UnitStatModifier::FloatFinalMultiply::applyModifier(UnitStat_BigInt& target) const {
    target.multiplyFinalMultiplierValue(applyValue);
}

void UnitStatModifier::FloatFinalMultiply::applyModifier(UnitStat_Float& target) const {
    target.multiplyFinalMultiplierValue(applyValue);
}

std::string UnitStatModifier::FloatFinalMultiply::getDesc() const {
    return "Float Final Multi: " + toText(applyValue);
}

// The modifiers and the bonuses already applied stay in place, so the announced value includes
// them.
template <class T>
void ModifiableUnitStat<T>::setBaseValue(T value) {
    stat_.setBaseValue(std::move(value));
    dirty = true;
    announce();
}

template <class T>
void ModifiableUnitStat<T>::reset(T newBaseValue) {
    stat_.reset(std::move(newBaseValue));
    dirty = true;
    // The list must be empty before the rebuild, or the old modifiers would be applied to the new
    // base.
    modifiers_.clear();
    recalculateModifiers();
    announce(); // once for the rebuild, and once more for the new base
}

// A big-integer stat is rebuilt from its list at once. A float stat only gets the new value on top
// and stays dirty, so the next updateModifiers rebuilds it in list order. A null modifier changes
// nothing.
template <class T>
void ModifiableUnitStat<T>::addModifier(UnitStatModifierPtr mod, bool applyNow) {
    constexpr bool isBigInt = std::is_same_v<T, BigInt>;
    if (!mod)
        return;
    hasModifierList = true;
    if (modifiersMask)
        *modifiersMask |= modifiersBit;
    // Compares the objects, not their ids: two separate modifiers with the same modId both count.
    if (isBigInt && std::ranges::find(modifiers_, mod) != modifiers_.end())
        return;
    modifiers_.push_back(mod);
    dirty = true;
    if (!applyNow)
        return;
    if constexpr (isBigInt) {
        recalculateModifiers();
    } else {
        mod->applyModifier(stat_);
        announce();
    }
}

// Takes out only the first entry, so a modifier added twice to a float stat still counts once. The
// rebuild and its announcement happen even when nothing was found.
template <class T>
void ModifiableUnitStat<T>::removeModifier(const UnitStatModifierPtr& mod) {
    if (!hasModifierList)
        return;
    if (const auto found = std::ranges::find(modifiers_, mod); found != modifiers_.end())
        modifiers_.erase(found);
    recalculateModifiers();
}

template <class T>
UnitStatModifierPtr ModifiableUnitStat<T>::tryGetModifierById_Linear(int uid) const {
    const auto found = std::ranges::find(modifiers_, uid, &UnitStatModifier::modId);
    return found == modifiers_.end() ? nullptr : *found;
}

// Clearing the stages first keeps the surviving modifiers from being counted twice. The flag is
// cleared and the loop finished before listeners run, so they see a complete stat.
template <class T>
void ModifiableUnitStat<T>::recalculateModifiers() {
    stat_.resetMultipliers();
    std::erase_if(modifiers_, std::mem_fn(&UnitStatModifier::isExpired));
    // Newest first: the order decides how the float sums round.
    for (auto mod = modifiers_.rbegin(); mod != modifiers_.rend(); ++mod)
        (*mod)->applyModifier(stat_);
    dirty = false;
    announce();
}

template <class T>
void ModifiableUnitStat<T>::rebuildIfOutdated() {
    // A frame without a change or an expired modifier neither rebuilds nor announces.
    if (dirty || std::ranges::any_of(modifiers_, &UnitStatModifier::isExpired))
        recalculateModifiers();
}

// The stat is copied only if somebody listens. The final value is not compared, so listeners may
// be called with the same value as before.
template <class T>
void ModifiableUnitStat<T>::announce() {
    if (valueChanged.hasListeners())
        valueChanged.fire(UnitStat<T>(stat_));
}

template class ModifiableUnitStat<BigInt>;
template class ModifiableUnitStat<float>;

} // namespace Kelvo::Marchfall::Dungeon
