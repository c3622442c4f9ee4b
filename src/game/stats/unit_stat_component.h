#pragma once

#include "core/variable.h"
#include "game/stats/unit_stat.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {

/// The base values that a unit is built from.
struct UnitStatTemplate {
    BigInt totalHealth{}; ///< Only shown.
    BigInt health{};
    BigInt defense{};
    BigInt accuracy{};
    BigInt evasion{};
    BigInt attack{};
    float attackSpeed = 0;
    float moveSpeed = 0;
    float criticalDamageMultiplier = 0;
    float criticalChance = 0;
    float criticalResist = 0;
    float attackRange = 0;
    float healthRegenMultiplier = 0; ///< Only shown.
    float abilityCooldownSpeed = 0;
    float vulnerableHitDamageMultiplier = 0;
    float vulnerableHitChance = 0;
    float damageReductionMultiplier = 0;
    float damageReductionChance = 0;
    float barrierDamageReductionMultiplier = 0;
};

/// A unit's stats, its health, its ability cooldown and what it is forbidden to do. Health starts at 0, until
/// `recalculateDynamicStats`; it keeps its fraction when the maximum grows, and is cut when the maximum shrinks.
class UnitStatComponent {
public:
    explicit UnitStatComponent(const UnitStatTemplate& unitStatTemplate);
    virtual ~UnitStatComponent();

    const UnitStatTemplate& statBase() const { return _statBase; }
    /// Keeps the modifiers.
    void setBaseStat(const UnitStatTemplate& unitStatTemplate);
    /// Drops every modifier and keeps the current health, even above the new maximum.
    void resetStaticStats();
    /// Drops every modifier and fills the health.
    void resetToDefault();
    /// Fills the health.
    void recalculateDynamicStats();
    /// Makes several changes of modifiers count as one: the health follows only from the first maximum to the last.
    void changeAtOnce(const std::function<void()>& changes);
    void setSquadUnitCount(int unitCount);
    /// The step of every frame: drops the modifiers that have expired.
    void updateModifiers();

    /// Listeners hear every assignment, also of the same value.
    const IVariable<BigInt>& CurrentHealth() const { return currentHealth; }
    /// Both answer whether anything changed.
    bool decreaseCurrentHealth(const BigInt& damage);
    bool increaseCurrentHealth(const BigInt& value);
    bool isKilledByDamage(const BigInt& damage) const;
    bool isAlive() const { return currentHealth.getValue().sign() > 0 || _banDeathCount > 0; }

    /// Seconds until the ability is ready.
    const IVariable<float>& AbilityCooldown() const { return abilityCooldown; }
    virtual void updateAbilityCooldown(float deltaTime);
    void setAbilityCooldown(float castInterval);

    bool canAttack() const { return banAttackCount == 0; }
    bool canCastAbility() const { return banAbilityCastCount == 0; }
    bool canMove() const { return banMovementCount == 0; }
    bool canBeCombatTarget() const { return banAsCombatTargetCount == 0; }
    int banDeathCount() const { return _banDeathCount; }
    /// Runs the health listeners again, so that a unit at 0 dies when its last ban ends.
    void setBanDeathCount(int count);
    /// Gives back one ban without that, for whoever settles the unit's fate itself.
    void liftDeathBanQuietly() { --_banDeathCount; }

    // Bans nest: whoever raises a count lowers it again.
    int banMovementCount = 0;
    int banAbilityCastCount = 0;
    int banAbilityCooldownCount = 0;
    int banAttackCount = 0;
    int banAsCombatTargetCount = 0;

    float SquadUnitDivisionMultiplier = 1; ///< One over the number of soldiers in the unit's squad.

private:
    // What every frame reads, of this unit and of the units that look at it, lies here near the start: the bans, the
    // health and whether a stat has modifiers take a few cache lines instead of one apiece across the whole object.
    int _banDeathCount = 0;
    /// A bit for each stat in the order of `forEachStat`, set once it has had a modifier. The stats lie far apart, and
    /// each frame's step reads only those that have one.
    std::uint32_t statsWithModifiers = 0;
    bool isChangingAtOnce = false;
    Variable<BigInt> currentHealth;

protected:
    Variable<float> abilityCooldown;

public:
    // The stats that moving and attacking read every frame come first.
    ModifiableUnitStat_Float AttackSpeed;
    ModifiableUnitStat_Float MovementSpeed;
    ModifiableUnitStat_Float AttackRange;
    ModifiableUnitStat_Float CriticalDamageMultiplier;
    ModifiableUnitStat_Float CriticalChance;
    ModifiableUnitStat_Float CriticalResist;
    ModifiableUnitStat_Float AbilityCooldownSpeed;
    ModifiableUnitStat_Float VulnerableHitDamageMultiplier;
    ModifiableUnitStat_Float VulnerableHitChance;
    ModifiableUnitStat_Float DamageReductionMultiplier;
    ModifiableUnitStat_Float DamageReductionChance;
    ModifiableUnitStat_Float BarrierDamageReductionMultiplier;
    ModifiableUnitStat_BigInt MaxHealth;
    ModifiableUnitStat_BigInt Defense;
    ModifiableUnitStat_BigInt Accuracy;
    ModifiableUnitStat_BigInt Evasion;
    ModifiableUnitStat_BigInt AttackDamage;

private:
    /// Calls `visit(stat, baseValue)` for each stat.
    template <class Visit>
    void forEachStat(Visit visit);
    void onMaxHealthUpdate(const BigInt& newMax);

    UnitStatTemplate _statBase;
    BigInt _previousMaxHealth;
    /// Held by pointer, so that this header, which many include, needs only the token's name. It listens to
    /// `MaxHealth`, so it comes after the stats.
    std::unique_ptr<Registration> onMaxHealthUpdateReg;
};

} // namespace Kelvo::Marchfall::Dungeon
