#pragma once

#include "game/battle/status/status_effect.h"
#include "game/stats/unit_class.h"
#include "game/stats/unit_stat_component.h"

#include <variant>

// Statuses that change their unit's stats, or the damage and heals that pass through it.

namespace Kelvo::Marchfall::Dungeon {

namespace StatusEffect {

/// The modifiers that one status has put on a unit's stats. The stats drop them in the frame after they expire.
class ModifierBuffer {
public:
    using Stat =
        std::variant<ModifiableUnitStat_BigInt UnitStatComponent::*, ModifiableUnitStat_Float UnitStatComponent::*>;

    /// Puts the one modifier on each of the stats.
    void add(UnitStatComponent& target, std::initializer_list<Stat> stats, UnitStatModifierPtr modifier);
    void expireAndClearAll();

private:
    std::vector<UnitStatModifierPtr> _modifiers;
};

/// Modifies stats for as long as it is active.
class FinalStat : public Instance {
public:
    using Instance::Instance;

    void onActiveInGroup() override;
    void onInactiveInGroup() override;

protected:
    template <class Modifier>
    void modify(std::initializer_list<ModifierBuffer::Stat> stats, float value) {
        modBuffer.add(targetStat(), stats, std::make_shared<Modifier>(value, statusId));
    }

private:
    virtual void addModifier() = 0;
    UnitStatComponent& targetStat() const;

    ModifierBuffer modBuffer;
};

/// Raises or lowers one stat.
class SingleStat final : public FinalStat {
public:
    enum class Stage { BaseAdd, BasePercentAdd, BasePercentMultiply };

    SingleStat(const Setup& setup, ModifierBuffer::Stat stat, Stage stage, float modValue)
        : FinalStat(setup), stat(stat), stage(stage), modValue(modValue) {}

private:
    void addModifier() override;

    ModifierBuffer::Stat stat;
    Stage stage;
    float modValue;
};

/// Raises seven stats by one percentage.
class HeroEncouragement final : public FinalStat {
public:
    HeroEncouragement(const Setup& setup, float modValue) : FinalStat(setup), modValue(modValue) {}

private:
    void addModifier() override;

    float modValue;
};

/// Makes a unit nimble, and a tank sturdy too. One affiliation of heroes gets more out of it.
class Alert final : public FinalStat {
public:
    static constexpr std::string_view AFFILIATION = "RabbitTroop";

    struct Values {
        float movementModValue;
        float reductionModValue;
        float defenseModValue;
        float affiliationMultiplier;
    };

    Alert(const Setup& setup, Values values) : FinalStat(setup), values(values) {}

private:
    void addModifier() override;

    Values values;
};

/// Every heal on the unit heals nothing.
class Curse : public Instance {
public:
    using Instance::Instance;
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;
};

/// A curse under which the unit can be neither revived nor made unbreakable.
class EvilCurse final : public Curse {
public:
    using Curse::Curse;
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
};

class HealReduction final : public Instance {
public:
    HealReduction(const Setup& setup, float percentReduction) : Instance(setup), percentReduction(percentReduction) {}
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;

private:
    float percentReduction;
};

/// Raises all the damage that the unit deals.
class DamageIncrease : public Instance {
public:
    DamageIncrease(const Setup& setup, float percentIncrease) : Instance(setup), percentIncrease(percentIncrease) {}
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) final;
    float strength() const final { return percentIncrease; }

protected:
    const float percentIncrease;

private:
    virtual void increase(RequestMultiplier& multipliers) const;
};

/// Only against a class. It has no visual.
class DamageIncreaseOverClass final : public DamageIncrease {
public:
    DamageIncreaseOverClass(const Setup& setup, UnitClass targetClass, float percentIncrease)
        : DamageIncrease(setup, percentIncrease), targetClass(targetClass) {}
    void onActiveInGroup() override {}

private:
    void increase(RequestMultiplier& multipliers) const override;

    UnitClass targetClass;
};

/// Only against those who have a status with the tag.
class DamageIncreaseOverStatus final : public DamageIncrease {
public:
    DamageIncreaseOverStatus(const Setup& setup, Tag targetStatus, float percentIncrease)
        : DamageIncrease(setup, percentIncrease), targetStatus(targetStatus) {}

private:
    void increase(RequestMultiplier& multipliers) const override;

    Tag targetStatus;
};

/// Once for every full `healthPercentInterval` of its health that the unit has lost.
class CounterAttack final : public DamageIncrease {
public:
    CounterAttack(const Setup& setup, float healthPercentInterval, float damageIncreasePerInterval)
        : DamageIncrease(setup, damageIncreasePerInterval), healthPercentInterval(healthPercentInterval) {}

private:
    void increase(RequestMultiplier& multipliers) const override;

    float healthPercentInterval;
};

} // namespace StatusEffect
} // namespace Kelvo::Marchfall::Dungeon
