#pragma once

#include "game/battle/combat/passive_event.h"
#include "game/battle/effects/hit_response.h"
#include "game/battle/status/stat_statuses.h"

// Statuses that send effects of their own: at a rhythm, at their end, or whenever their unit deals damage.

namespace Kelvo::Marchfall::Dungeon::StatusEffect {

/// Ticks at its first effect update, and then after every `interval` seconds of them. It never catches up.
class PeriodicTimedInstance : public Instance {
public:
    explicit PeriodicTimedInstance(const Setup& setup, float interval = 1) : Instance(setup), interval(interval) {}
    void updateEffect(float deltaTime) override;

private:
    virtual void onIntervalReached() = 0;

    float interval;
    float timeUntilNextExecute = 0;
};

/// Deals a share of the unit's maximum health.
class Poison final : public PeriodicTimedInstance {
public:
    Poison(const Setup& setup, float healthPercent) : PeriodicTimedInstance(setup), healthPercent(healthPercent) {}

private:
    void onIntervalReached() override;

    float healthPercent;
};

/// Heals a share of the unit's current health.
class HealOverTime final : public PeriodicTimedInstance {
public:
    HealOverTime(const Setup& setup, float healthPercent)
        : PeriodicTimedInstance(setup), healthPercent(healthPercent) {}

private:
    void onIntervalReached() override;

    float healthPercent;
};

/// The damage of a bleed, a burn or a frostbite: a share of the sender's attack as it is now. It ends with the sender.
class DOT_SenderAttackPercentage final : public PeriodicTimedInstance {
public:
    DOT_SenderAttackPercentage(const Setup& setup, Type statusType, float senderAttackPercent)
        : PeriodicTimedInstance(setup), statusType(statusType), senderAttackPercent(senderAttackPercent) {}

private:
    void onIntervalReached() override;

    Type statusType;
    float senderAttackPercent;
};

/// When its time is up, it takes the unit down to 1 health and jumps to the nearest ally.
class Venom final : public Instance {
public:
    using Instance::Instance;

private:
    void onDurationEnded() override;
    void infect() const;
};

/// Switches between several statuses in turn.
class SwapByIntervalEffect final : public PeriodicTimedInstance {
public:
    /// Without any to switch between, it is logged and ends at once, also when it is added.
    SwapByIntervalEffect(const Setup& setup, std::vector<InstancePtr> swapEffects, float interval);

    void onAdd(UnitController& unit, int senderId) override;
    void onRemove() override;
    void update(float deltaTime) override;
    void updateEffect(float deltaTime) override;
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;

private:
    void onIntervalReached() override;

    std::vector<InstancePtr> swapEffects;
    Instance* activeEffect = nullptr;
    std::size_t turns = 0;
};

/// A status's reaction to the damage that its unit deals. Fixed damage does not count.
class DamageTrigger {
public:
    void assign(UnitController& unit, AfterDealDamagePassiveEvent::Action action);
    void expire();

private:
    UnitPassiveEventPtr passiveEvent;
};

/// Puts a status on whomever the unit hits, unless the result has one of the flags `failures`.
class ApplyStatusAfterDealDamage final : public Instance {
public:
    ApplyStatusAfterDealDamage(const Setup& setup, Request applyStatus, CombatEffectSystem::ResultType failures)
        : Instance(setup), applyStatus(std::move(applyStatus)), failures(failures) {}

    void onActiveInGroup() override;
    void onInactiveInGroup() override;

private:
    Request applyStatus;
    CombatEffectSystem::ResultType failures;
    DamageTrigger trigger;
};

/// Heals the unit by a share of the damage it deals. It has no visual.
class BloodThirst final : public Instance {
public:
    BloodThirst(const Setup& setup, float healPercent) : Instance(setup), healPercent(healPercent) {}

    void onActiveInGroup() override;
    void onInactiveInGroup() override { trigger.expire(); }

private:
    float healPercent;
    DamageTrigger trigger;
};

/// Faster attacks, each with a chance to heal the unit by a share of its damage.
class OperationOfQi final : public FinalStat {
public:
    OperationOfQi(const Setup& setup, float modValue, float healChance, float healPercent)
        : FinalStat(setup), modValue(modValue), healChance(healChance), healPercent(healPercent) {}

    void onActiveInGroup() override;
    void onInactiveInGroup() override;

private:
    void addModifier() override;

    float modValue;
    float healChance;
    float healPercent;
    DamageTrigger trigger;
};

/// Takes seconds off the ability's cooldown, once.
class CooldownReduction final : public Instance {
public:
    CooldownReduction(const Setup& setup, float secondReduction) : Instance(setup), secondReduction(secondReduction) {}
    void onAdd(UnitController& unit, int senderId) override;

private:
    float secondReduction;
};

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
