/*
 * Resolves what one record does to one unit. The target is checked, the passives of sender and
 * receiver may cancel the effect, then damage, heal and status are applied in that order and the
 * logs go out through the on-hit callback. The work is done on a copy of the record, so what
 * statuses and passives change in it lasts for this delivery alone. Since the target may be
 * recycled on the way, the steps reach it through a handle. The rolls and the damage formula are
 * free functions that can also be used without a delivery.
 */
#include "game/battle/combat/combat_effect_system.h"

#include "core/containers/ordered_map.h"
#include "core/numbers/big_int_float.h"
#include "core/random.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/unit_controller.h"
#include "game/battle/world/battle_context.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace CombatEffectSystem {
namespace {

using StatusEffect::Perspective;

float roll(Random& random) {
    return random.value();
}

/// The share of an attack that the defense takes: about a third when the two are equal, all of it at seven to one.
BigIntFloat defenseReduction(const BigInt& defense, const BigInt& attack) {
    // The attack must not be zero, which calculateDamage rules out first. The curve rises
    // throughout: with half as much defense as attack, x is 0.5 and the sum 0.001 - 0.024 +
    // 0.2075, so about 18% is taken; at x = 7 it is about 1.014.
    const BigIntFloat x = BigIntFloat(defense) / attack;
    const BigIntFloat squared = x * x;
    return BigIntFloat(0.0082f) * (squared * x) - BigIntFloat(0.096f) * squared + BigIntFloat(0.415f) * x;
}

/// The factor of the bonuses that count only against some classes or statuses.
float conditionalFactor(UnitController& target, const RequestMultiplier& multipliers) {
    // Bonuses of one kind add up and the two kinds multiply: class bonuses of 0.1 and 0.2 with a
    // status bonus of 0.5 give 1.3 * 1.5 = 1.95.
    float byClass = 1;
    for (const auto& [filter, value] : multipliers.targetClassAdditive) {
        if (target.matchClassFilter(filter))
            byClass += value.finalValue();
    }
    float byStatus = 1;
    for (const auto& [tag, value] : multipliers.targetStatusAdditive) {
        if (target.status().hasActiveTag(tag))
            byStatus += value.finalValue();
    }
    return byStatus * byClass;
}

/// One record on its way through one unit. Every passive and every change of health may end the battle, so the unit is
/// looked up again after each.
class Delivery {
public:
    Delivery(const TargetingStats& record, UnitController& target) : record(record), handle(&target) {}

    /// False when a passive cancels the effect.
    bool passesReactions() {
        // The sender's passives go first, and once they cancel, the receiver's are not asked. A
        // side that cannot be found, or a receiver that is no longer valid, has no say, which
        // counts as consent.
        return isAllowedBy<UnitPassiveEvent::BeforeApplyEffectParam>(sender()) &&
               isAllowedBy<UnitPassiveEvent::BeforeTakeEffectParam>(handle.getValid() ? unit() : nullptr);
    }

    void applyTo(CombatResult& result) {
        // Damage needs no new check, as the target was tested before the passives ran and is still
        // there. Heal and status have to ask again, because the damage may have killed or recycled
        // it.
        if (carries(TargetingStatsType::Damage))
            applyDamage(record.attackRequest.value(), result);
        if (carries(TargetingStatsType::Heal) && canReach())
            result.addLog(applyHealEffect(record.healRequest.value()));
        if (carries(TargetingStatsType::ApplyStatusEffect) && canReach())
            result.addLog(applyStatusEffect());
    }

private:
    /// Null once it is back in its pool.
    UnitController* unit() const {
        UnitController* unit = handle.unit();
        return unit && unit->getStat() ? unit : nullptr;
    }
    UnitController* sender() const { return CombatUtil::findUnit(record.info.senderId); }
    bool carries(TargetingStatsType part) const { return hasFlag(record.info.actionType, part); }
    bool canReach() const { return unit() && TargetingStatsExtension::canTargetTakeEffect(record, *unit()); }
    CombatResultLog newLog(ResultType type) const { return {type, record.info.senderId, unit()}; }

    template <class Param>
    bool isAllowedBy(UnitController* judge) {
        if (!judge)
            return true;
        Param param(record, *unit());
        judge->triggerPassive(Param::occasion, &param);
        // A passive cancels by marking the parameter as expired. Losing the target while the
        // passive ran counts as a refusal too, so the next step has a unit to work on.
        return !param.isStatExpired && unit();
    }

    template <class Param>
    static void tell(UnitController* listener, const CombatResult& result, const BigInt& damage) {
        Param param(result, damage);
        if (listener)
            listener->triggerPassive(Param::occasion, &param);
    }

    void applyDamage(AttackRequest& request, CombatResult& result) {
        // The log goes in before the passives are told, because they receive the whole result and
        // the damage is read from its last entry.
        result.addLog(hasFlag(request.ignoreType, IgnoreType::DamageCalculation) ? applyStaticDamageEffect(request)
                                                                                 : applyDynamicDamageEffect(request));
        // An attack that ignores status calculation skips these two passives as well as the
        // receiver's multipliers in askReceiver.
        if (hasFlag(request.ignoreType, IgnoreType::StatusCalculation))
            return;
        const BigInt& damage = result.logs().back().bigValue;
        tell<UnitPassiveEvent::DealDamageParam>(sender(), result, damage);
        // The receiver is looked up only now, after the sender's passives, which may have recycled
        // it; tell passes over a null listener.
        tell<UnitPassiveEvent::TakeEffectParam>(unit(), result, damage);
    }

    CombatResultLog applyDynamicDamageEffect(AttackRequest& request) const {
        const UnitStatComponent& stat = unit()->stat();
        Random& random = unit()->context().random();
        // Hit, critical and damage reduction draw on the same random source in this order, so
        // moving one changes which values the others get. After a miss the receiver's statuses are
        // not consulted.
        if (!isHit(random, stat, request))
            return newLog(ResultType::Miss);
        const bool critical = isAbleToCriticalHit(random, request.criticalChance, stat.CriticalResist.finalValue());
        // Has to come before calculateDamage, which reads the multipliers that this call updates.
        askReceiver(request);
        const bool vulnerable = request.vulnerableHitChance.isSuccess();
        const bool reduced = isAbleToDamageReduction(random, stat);

        ResultType type = ResultType::Hit;
        if (critical)
            type |= ResultType::IsCriticalDamage;
        if (vulnerable)
            type |= ResultType::IsVulnerableHit;
        if (reduced)
            type |= ResultType::IsDamageReduction;
        return _applyDamageEffect(
            request, type, calculateDamage(*unit(), request.value, request.multipliers, critical, vulnerable, reduced));
    }

    // Uses no rolls and no defense, yet the shields and the minimum damage still apply to the
    // amount.
    CombatResultLog applyStaticDamageEffect(AttackRequest& request) const {
        askReceiver(request);
        return _applyDamageEffect(request, ResultType::Hit, AttackRequestUtil::calculateStaticFinalDamage(request));
    }

    void askReceiver(AttackRequest& request) const {
        if (!hasFlag(request.ignoreType, IgnoreType::StatusCalculation))
            unit()->status().updateDamageRequestMultiplier(Perspective::Receiver, request.multipliers);
    }

    CombatResultLog _applyDamageEffect(const AttackRequest& request, ResultType type, BigInt damage) const {
        CombatResultLog log = newLog(type);
        log.appliedEffectType = request.sourceStatusType;
        // Both the damage and the log's type are changed in place. A blocked hit returns without
        // setting the log's value and never touches health.
        if (!passesShields(request.ignoreType, damage, log.type)) {
            log.type |= ResultType::IsBlocked;
            return log;
        }
        // The minimum comes after the shields: 3 damage cut to 0.75 by the barrier multiplier is
        // truncated to 0 and still costs 1, unless the request ignores the minimum.
        if (damage < 1 && !hasFlag(request.ignoreType, IgnoreType::MinDamage))
            damage = 1;

        // The passive runs before the health is taken, so what it changes in the unit's stats
        // still counts. This test only announces a likely death; the damage is subtracted either
        // way.
        if (unit()->stat().isKilledByDamage(damage))
            unit()->triggerPassive(UnitPassiveEvent::Type::OnBeforeDie);
        // OnBeforeDie may have recycled the unit, so it is looked up again.
        if (UnitController* target = unit())
            target->stat().decreaseCurrentHealth(damage);
        // The kill is read from the handle and not from the health, so a target lost during
        // OnBeforeDie counts too.
        if (!handle.getValid())
            log.type |= ResultType::IsKilled;
        log.bigValue = std::move(damage);
        return log;
    }

    /// False when the hit is blocked outright.
    bool passesShields(IgnoreType ignored, BigInt& damage, ResultType& type) const {
        // Barrier, block shield and health shield are tried in this order, and a hit stopped by
        // one does not use up those after it.
        UnitStatusComponent& status = unit()->status();
        if (status.statusGroups().empty())
            return true;
        // A barrier is matched against the attacker's class, so a hit whose sender can no longer
        // be found passes it by, as if barriers were ignored.
        const UnitController* attacker = hasFlag(ignored, IgnoreType::Barrier) ? nullptr : sender();
        if (attacker &&
            status.consumeBarrier(attacker->getUnitClass(), hasFlag(type, ResultType::IsCriticalDamage), damage)) {
            type |= ResultType::HitBarrier;
            if (damage.sign() <= 0)
                return false;
            // Applies only to what got through the barrier. With 100 left, a reduction of 0.25
            // lets 75 pass; one of 1.5 would turn the damage negative, so the factor stops at 0.
            damage = scaled(damage, std::max(0.f, 1 - unit()->stat().BarrierDamageReductionMultiplier.finalValue()));
        }
        if (!hasFlag(ignored, IgnoreType::BlockShield) && status.consumeBlockShield(damage))
            return false;
        // Unlike the block shield, this one never stops the hit; it only marks the log.
        if (!hasFlag(ignored, IgnoreType::HealthShield) && status.consumeHealthShield(damage))
            type |= ResultType::HitHealthShield;
        return true;
    }

    CombatResultLog applyHealEffect(HealRequest& request) const {
        RequestMultiplier& factors = request.multipliers;
        if (!hasFlag(request.ignoreType, IgnoreType::StatusCalculation))
            unit()->status().updateHealRequestMultiplier(Perspective::Receiver, factors);
        const float factor = factors.finalValue.finalValue() * factors.statusAdditive.finalValue() *
                             factors.passiveAdditive.finalValue();
        CombatResultLog log = newLog(ResultType::Heal);
        // The product is truncated, so 10 with a factor of 0.75 heals 7. A negative factor heals 0
        // and does not take health away.
        log.bigValue = std::max(scaled(request.value, factor), BigInt(0));
        unit()->stat().increaseCurrentHealth(log.bigValue);
        return log;
    }

    CombatResultLog applyStatusEffect() {
        const StatusEffect::Request& request = record.statusRequest;
        if (unit()->status().isStatusEffectShielded(request.type, request.statusEffectLevel))
            return {};
        // The log is filled in first, while the target is known to be there; applying the status
        // may recycle it.
        CombatResultLog log = newLog(ResultType::ApplyEffect);
        log.appliedEffectType = request.type;
        unit()->applyStatusEffect(record);
        return log;
    }

    TargetingStats record; // a copy: what statuses and passives do to it counts for this one hit
    TargetHandle handle;
};

} // namespace

void CombatResult::addLog(CombatResultLog log) {
    // None stands for nothing to report, and such a log takes up no place.
    if (log.type == ResultType::None)
        return;
    killed |= hasFlag(log.type, ResultType::IsKilled);
    // A fourth log would make at() throw, so one result must not be used for several deliveries.
    _logs.at(count) = std::move(log);
    ++count;
}

CombatResult takeEffect(const TargetingStats& targetingStats, ITarget& target) {
    CombatResult result;
    // The id is taken first because the target may be recycled before the response is sent.
    HitResponse response{.targetId = target.targetId()};
    // A record of unknown type skips the checks and goes straight to the callback with no logs.
    // Otherwise an unreachable target or a cancelled effect returns before the callback, while a
    // miss or a blocked hit still reaches it.
    if (targetingStats.info.actionType != TargetingStatsType::Unknown) {
        if (!target.asUnit() || !target.getStat() ||
            !TargetingStatsExtension::canTargetTakeEffect(targetingStats, target))
            return result;
        Delivery delivery(targetingStats, *target.asUnit());
        if (!delivery.passesReactions())
            return result;
        delivery.applyTo(result);
    }
    response.addResultSnapshot(result.logs());
    targetingStats.fireOnHit(response);
    return result;
}

// Example: attack and defense of 1000 give a reduction of 0.3272. With a critical factor of 2 and
// every other factor at 1, the damage is 1000 * 2 * 0.6728 = 1345.6, returned as 1345.
BigInt calculateDamage(ITarget& target, const BigInt& attackValue, const RequestMultiplier& multipliers,
                       bool isCritical, bool isVulnerableHit, bool isDamageReduction) {
    // Also keeps defenseReduction from dividing by zero.
    if (attackValue.isZero())
        return 1;
    const UnitStatComponent& stat = target.asUnit()->stat();
    const BigIntFloat reduction = defenseReduction(stat.Defense.finalValue(), attackValue);
    // From here on the remaining share would be zero or negative. The hit is worth 1, whatever its
    // critical and other multipliers are.
    if (reduction >= 1)
        return 1;

    const float critical = isCritical ? multipliers.critical.finalValue() : 1;
    BigIntFloat damage = BigIntFloat(attackValue) * (critical * multipliers.baseValue.finalValue());
    damage *= BigIntFloat::one() - reduction;
    damage *= isVulnerableHit ? multipliers.vulnerableHit.finalValue() : 1;
    damage *= multipliers.statusAdditive.finalValue();
    damage *= multipliers.passiveAdditive.finalValue();

    float factor = conditionalFactor(*target.asUnit(), multipliers);
    if (isDamageReduction)
        factor *= 1 - stat.DamageReductionMultiplier.finalValue();
    factor *= multipliers.squadUnitDivisionMultiplier.finalValue();
    factor *= multipliers.finalValue.finalValue();
    return (damage * factor).toBigInt();
}

BigInt scaled(const BigInt& amount, float factor) {
    return (BigIntFloat(amount) * factor).toBigInt();
}

bool isHit(Random& random, const BigInt& targetEvasion, const BigInt& accuracy) {
    // Without evasion the hit is certain and no random value is drawn. Otherwise accuracy 75
    // against evasion 100 hits on rolls up to 0.75.
    return targetEvasion.isZero() || roll(random) <= BigIntFloat::divideToFloat01(accuracy, targetEvasion);
}

bool isHit(Random& random, const UnitStatComponent& targetUnitStat, const AttackRequest& attackRequest) {
    return attackRequest.isHit || isHit(random, targetUnitStat.Evasion.finalValue(), attackRequest.accuracy);
}

bool isAbleToCriticalHit(Random& random, CriticalChance chance, float resist) {
    return chance.canSuccess(random, resist);
}

bool isAbleToCriticalHit(Random& random, const UnitStatComponent& casterUnitStat, const UnitStatComponent* targetStat) {
    // Without a target the && stops before the roll, so the random source does not advance.
    return targetStat && isAbleToCriticalHit(random, CriticalChance{casterUnitStat.CriticalChance.finalValue()},
                                             targetStat->CriticalResist.finalValue());
}

bool isAbleToVulnerableHit(Random& random, const UnitStatComponent& casterUnitStat) {
    return roll(random) <= casterUnitStat.VulnerableHitChance.finalValue();
}

bool isAbleToDamageReduction(Random& random, const UnitStatComponent& targetUnitStat) {
    return roll(random) <= targetUnitStat.DamageReductionChance.finalValue();
}

BigInt getExactHitChanceAccuracy(float hitChance, const BigInt& targetEvasion) {
    // Turns the division in isHit around: a chance of 0.75 against evasion 100 needs accuracy 75.
    // Chances outside 0 to 1 are clamped first.
    return scaled(targetEvasion, Engine::clamp01(hitChance));
}

} // namespace CombatEffectSystem

BigInt AttackRequestUtil::calculateStaticFinalDamage(const AttackRequest& request) {
    // Only these four factors count: the critical, vulnerable, class, target status and squad
    // division multipliers play no part in a fixed amount.
    const RequestMultiplier& factors = request.multipliers;
    return CombatEffectSystem::scaled(request.value,
                                      factors.baseValue.finalValue() * factors.statusAdditive.finalValue() *
                                          factors.passiveAdditive.finalValue() * factors.finalValue.finalValue());
}

} // namespace Kelvo::Marchfall::Dungeon
