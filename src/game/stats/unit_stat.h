#pragma once

#include "core/events/event_slot.h"
#include "core/numbers/big_int.h"
#include "game/info/namespaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

/// One stat: a base value and four stages of bonuses. The final value is
/// `finalMultiplier * (addValue + base * (1 + multiPercent)) * (1 + addPercent)`, never below 0, and is computed only
/// after a change.
template <class T>
class UnitStat {
public:
    explicit UnitStat(T base = T()) : base(base), cachedValue(std::move(base)) {}

    const T& baseValue() const { return base; }
    const T& sumOfBaseAddValue() const { return addValue; }
    float sumOfBaseAddPercent() const { return addPercent; }
    float sumOfBaseMultiPercent() const { return multiPercent; }
    float finalMultiplierValue() const { return finalMultiplier; }

    const T& finalValue() const {
        if (isStale) [[unlikely]]
            recompute();
        return cachedValue;
    }

    void setBaseValue(T value);
    /// Drops all bonuses.
    void resetMultipliers();
    void reset(T statBase);

    void addSumOfBaseAddValue(const T& applyValue);
    void addSumOfBaseAddPercent(float applyValue);
    void addSumOfBaseMultiPercent(float applyValue);
    void multiplyFinalMultiplierValue(float value);

private:
    void recompute() const;

    T base;
    T addValue{};
    float addPercent = 0;
    float multiPercent = 0;
    float finalMultiplier = 1;
    mutable bool isStale = false;
    mutable T cachedValue;
};

template <>
void UnitStat<BigInt>::recompute() const;
template <>
void UnitStat<float>::recompute() const;

using UnitStat_BigInt = UnitStat<BigInt>;
using UnitStat_Float = UnitStat<float>;

/// Pushes one value into one stage of a stat. It has no timer: its owner calls `setExpired`, and every stat that holds
/// it drops it in its next frame.
///
///     UnitStatModifierPtr slow = std::make_shared<UnitStatModifier::FloatBasePercentAdd>(-0.3f, statusId);
class UnitStatModifier {
public:
    class FloatBaseAdd;
    class FloatBasePercentAdd;
    class FloatBasePercentMultiply;
    class BigIntBaseAdd;
    class FloatFinalMultiply;

    virtual ~UnitStatModifier() = default;

    /// The id of the status or bonus that made it.
    int modId() const { return modId_; }
    bool isExpired() const { return expired; }
    void setExpired() { expired = true; }

    /// A flat addition throws InvalidOperationException on a stat of the other number type.
    virtual void applyModifier(UnitStat_BigInt& target) const = 0;
    virtual void applyModifier(UnitStat_Float& target) const = 0;
    virtual std::string getDesc() const = 0;

protected:
    explicit UnitStatModifier(int modId) : modId_(modId) {}

private:
    int modId_;
    bool expired = false;
};

using UnitStatModifierPtr = std::shared_ptr<UnitStatModifier>;

/// A flat addition to a float stat.
class UnitStatModifier::FloatBaseAdd final : public UnitStatModifier {
public:
    FloatBaseAdd(float applyValue, int modId) : UnitStatModifier(modId), applyValue(applyValue) {}
    void applyModifier(UnitStat_BigInt& target) const override;
    void applyModifier(UnitStat_Float& target) const override;
    std::string getDesc() const override;

    const float applyValue;
};

/// A flat addition to a big-integer stat.
class UnitStatModifier::BigIntBaseAdd final : public UnitStatModifier {
public:
    BigIntBaseAdd(BigInt applyValue, int modId) : UnitStatModifier(modId), applyValue(std::move(applyValue)) {}
    void applyModifier(UnitStat_BigInt& target) const override;
    void applyModifier(UnitStat_Float& target) const override;
    std::string getDesc() const override;

    const BigInt applyValue;
};

/// A percentage of the base alone.
class UnitStatModifier::FloatBasePercentMultiply final : public UnitStatModifier {
public:
    FloatBasePercentMultiply(float applyValue, int modId) : UnitStatModifier(modId), applyValue(applyValue) {}
    void applyModifier(UnitStat_BigInt& target) const override;
    void applyModifier(UnitStat_Float& target) const override;
    std::string getDesc() const override;

    const float applyValue;
};

/// A percentage applied after the flat additions.
class UnitStatModifier::FloatBasePercentAdd final : public UnitStatModifier {
public:
    FloatBasePercentAdd(float applyValue, int modId) : UnitStatModifier(modId), applyValue(applyValue) {}
    void applyModifier(UnitStat_BigInt& target) const override;
    void applyModifier(UnitStat_Float& target) const override;
    std::string getDesc() const override;

    const float applyValue;
};

/// A factor on the result.
class UnitStatModifier::FloatFinalMultiply final : public UnitStatModifier {
public:
    FloatFinalMultiply(float applyValue, int modId) : UnitStatModifier(modId), applyValue(applyValue) {}
    void applyModifier(UnitStat_BigInt& target) const override;
    void applyModifier(UnitStat_Float& target) const override;
    std::string getDesc() const override;

    const float applyValue;
};

/// A stat with the list of modifiers from which its bonuses are rebuilt, and an event for its changes.
template <class T>
class ModifiableUnitStat {
public:
    explicit ModifiableUnitStat(T base = T()) : stat_(std::move(base)) {}

    const UnitStat<T>& stat() const { return stat_; }
    const T& baseValue() const { return stat_.baseValue(); }
    const T& finalValue() const { return stat_.finalValue(); }
    /// The next `updateModifiers` will rebuild the stat.
    bool isDirty() const { return dirty; }
    const std::vector<UnitStatModifierPtr>& modifiers() const { return modifiers_; }
    /// Passes a copy of the stat.
    const Event<UnitStat<T>>& onValueChangeEvent() const { return valueChanged.event(); }

    void setBaseValue(T value);
    /// Also drops every modifier.
    void reset(T newBaseValue);
    void resetMultipliers() { stat_.resetMultipliers(); }

    /// Without `applyNow`, it counts from the next `updateModifiers`. The same object added twice counts once on a
    /// big-integer stat and twice on a float stat.
    void addModifier(UnitStatModifierPtr mod, bool applyNow = true);
    void removeModifier(const UnitStatModifierPtr& mod);
    /// The first with that id, or null.
    UnitStatModifierPtr tryGetModifierById_Linear(int uid) const;
    /// Rebuilds the stat from the modifiers that have not expired.
    void recalculateModifiers();

    /// The step of every frame: drops what has expired. A stat that never had a modifier skips it.
    void updateModifiers() {
        if (hasModifierList)
            rebuildIfOutdated();
    }
    /// Sets `bit` in `mask` now and from the first modifier on, so that an owner of many stats can skip those that
    /// never had one without reading them. The mask must outlive the stat.
    void reportModifiersTo(std::uint32_t& mask, std::uint32_t bit) {
        modifiersMask = &mask;
        modifiersBit = bit;
        if (hasModifierList)
            mask |= bit;
    }

private:
    void rebuildIfOutdated();
    void announce();

    UnitStat<T> stat_;
    bool dirty = std::is_same_v<T, BigInt>;
    // The list counts as there from the first modifier on, also once it is empty again: removing, and the frame's
    // step after a change of the base, then rebuild the stat and announce it.
    bool hasModifierList = false;
    std::vector<UnitStatModifierPtr> modifiers_;
    EventSlot<UnitStat<T>> valueChanged;
    std::uint32_t* modifiersMask = nullptr;
    std::uint32_t modifiersBit = 0;
};

using ModifiableUnitStat_BigInt = ModifiableUnitStat<BigInt>;
using ModifiableUnitStat_Float = ModifiableUnitStat<float>;

} // namespace Kelvo::Marchfall::Dungeon
