#pragma once

#include "core/events/registration.h"
#include "game/battle/status/stat_statuses.h"

// Statuses that take actions away from their unit, move it, or choose whom it fights.

namespace Kelvo::Marchfall::Dungeon::StatusEffect {

class Stun final : public Instance {
public:
    using Instance::Instance;
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
};

/// The first hit that goes through the formula deals extra damage, and wakes the unit.
class Sleep final : public Instance {
public:
    Sleep(const Setup& setup, float hitDamageMultiplier) : Instance(setup), hitDamageMultiplier(hitDamageMultiplier) {}
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;

private:
    float hitDamageMultiplier;
};

/// Drags the unit to the sender, for as long as that lives.
class Gravity final : public Instance {
public:
    using Instance::Instance;
    void onAdd(UnitController& unit, int senderId) override;
    void onRemove() override;
    void update(float deltaTime) override;
    void updateEffect(float deltaTime) override;

private:
    TargetHandle pullTarget;
};

/// Throws the unit away from the sender, and keeps it there for the rest of the frame.
class Knockback final : public Instance {
public:
    Knockback(const Setup& setup, float knockbackDistance) : Instance(setup), knockbackDistance(knockbackDistance) {}
    void onAdd(UnitController& unit, int senderId) override;
    void onRemove() override;

private:
    float knockbackDistance;
};

/// Raises some of the unit's ban counts while it is active. On its own it is silence or invisibility.
class Ban : public Instance {
public:
    using Count = int UnitStatComponent::*;

    Ban(const Setup& setup, std::vector<Count> counts) : Instance(setup), counts(std::move(counts)) {}
    void onActiveInGroup() override;
    void onInactiveInGroup() override;

private:
    std::vector<Count> counts;
};

/// The unit can do nothing, takes more damage and is not healed.
class Punishment final : public Ban {
public:
    Punishment(const Setup& setup, float additiveDamagePercent);
    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;

private:
    float damagePercent;
};

/// Roots the unit, and slows its attacks and its cooldown.
class Paralyse final : public FinalStat {
public:
    Paralyse(const Setup& setup, float attackSpeedPercentReduction, float cooldownPercentReduction)
        : FinalStat(setup), attackSpeedPercentReduction(attackSpeedPercentReduction),
          cooldownPercentReduction(cooldownPercentReduction) {}
    void onActiveInGroup() override;
    void onInactiveInGroup() override;

private:
    void addModifier() override;

    float attackSpeedPercentReduction;
    float cooldownPercentReduction;
};

/// Freezes the unit in whatever it was doing.
class Stiff final : public Instance {
public:
    using Instance::Instance;
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
};

/// Roots the unit. One that was walking stands frozen; one that was fighting fights on.
class Trap final : public Ban {
public:
    explicit Trap(const Setup& setup) : Ban(setup, {&UnitStatComponent::banMovementCount}) {}
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
};

/// Makes the unit fight the sender.
class Taunt final : public Instance {
public:
    using Instance::Instance;
    void onActiveInGroup() override;
    void onRemove() override;
    void update(float deltaTime) override;

private:
    TargetHandle tauntTarget;
};

/// Makes the unit attack friend and foe, picking anew after each attack.
class Madness final : public Instance {
public:
    using Instance::Instance;
    void onActiveInGroup() override;
    void onInactiveInGroup() override;

private:
    /// Anyone in reach, or else the nearest unit; null when the unit is alone.
    ITarget* tryScan() const;
    /// Another madness switched on in one of the unit's groups, filed under a key other than this one's.
    const Madness* otherActiveMadness() const;

    Registration stateChangeRegistration;
    int originalTargetLayerMask = 0;
    bool switchedOn = false; // between its group's switching it on and off
};

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
