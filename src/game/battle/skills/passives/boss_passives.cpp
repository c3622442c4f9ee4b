// The boss passives with rules of their own: they reshape what the boss is about to take, answer what it deals and
// takes, bring it back once, or set lasting conditions on the whole fight when it starts.

#include "core/containers/ordered_map.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/random.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/skills/passives/passive_templates.h"
#include "game/battle/status/status_effect.h"
#include "game/battle/status/status_group.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/status_request.h"
#include "game/stats/unit_stat_component.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::Passive {
namespace {

using CombatEffectSystem::ResultType;
using StatusEffect::Tag;
using StatusEffect::Type;
using BeforeTake = UnitPassiveEvent::BeforeTakeEffectParam;
namespace Props = SkillStatInfoExtension;
namespace Factory = StatusEffect::Factory;

/// Damage that a blow deals, rather than a status.
bool isDirectDamage(const TargetingStats& record) {
    // A record may come without an attack request, so the null test has to stand first; such a
    // record counts as no blow.
    return record.attackRequest && record.attackRequest->sourceStatusType == Type::Unknown;
}

/// Damage that a status deals, when that status carries one of the tags.
bool isStatusDamageTagged(const TargetingStats& record, std::span<const Tag> tags) {
    // Unknown as the source marks a blow, as in `isDirectDamage`, so no record passes both
    // functions. The tags are those the status type has at level 1, whatever level it was laid at.
    return record.attackRequest && record.attackRequest->sourceStatusType != Type::Unknown &&
           StatusEffectUtil::hasTag(record.attackRequest->sourceStatusType, 1, tags);
}

/// Adds to the damage of this one hit.
void addDamage(TargetingStats& record, float value) {
    // Reads the attack request without a test, so callers must first have seen `isDirectDamage`
    // pass. The value joins a sum: 0.5 from one passive and -0.2 from another leave 0.3 on the
    // same hit, and a negative value lowers the damage.
    record.attackRequest->multipliers.passiveAdditive.addSumOfBaseAddValue(value);
}

bool carriesTag(const StatusEffect::Request& request, Tag tag) {
    // Asks for the tags at the request's own level, unlike the check on status damage above.
    return StatusEffectUtil::hasTag(request.type, request.statusEffectLevel, tag);
}

bool isCleanHit(ResultType result) {
    // The result is a set of flags, so Hit can stand next to others and is not enough alone. Hit
    // with IsBlocked gives false, and so does anything with Miss.
    return hasFlag(result, ResultType::Hit) && !hasFlag(result, ResultType::IsBlocked) &&
           !hasFlag(result, ResultType::Miss);
}

TargetingStatsPtr statusFrom(const UnitController& boss, StatusEffect::Request request) {
    // The request is taken by value and moved on, so a caller that passes one it stores, as the
    // barriers do, keeps its own intact for the next life.
    return TargetingStats::createStatusEffectStats(boss.targetId(), std::move(request));
}

TargetingStatsPtr healFrom(const UnitController& boss, BigInt amount) {
    // The amount is fixed by the caller before the record is made; the passives here work it out
    // from the boss's maximum health or from the damage they absorb.
    return TargetingStats::createHealStats(boss.targetId(),
                                           HealRequest::createStatic(std::move(amount), IgnoreType::None));
}

/// A passive that reacts to every record before the boss takes it. `react` is called with the passive still bound.
template <class Self>
void watchIncoming(Self& passive, void (Self::*react)(UnitController&, BeforeTake&)) {
    // A passive that is unbound, or whose boss is already dead, registers nothing, and its `react`
    // is then not called in this life.
    if (!passive.unit() || !passive.unit()->isAlive())
        return;
    // The record is handed on by reference before it takes effect, which is what lets a `react`
    // change the damage or expire the record. The mode is Repeated, so the watch goes on after the
    // first record.
    passive.unit()->assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(
        UnitPassiveEvent::TriggerMode::Repeated,
        [self = Engine::Handle<Self>(&passive), react](UnitController& boss, BeforeTake& param) {
            // The event sits on the unit and may outlive the passive, so the passive is looked up
            // for every record and a vanished one is skipped.
            if (Self* alive = self.get())
                (alive->*react)(boss, param);
        }));
}

/// Gives a copy of `stats` to every target that `dealt` hit cleanly, for as long as the passive behind `self` lives.
/// A delivery may end a life: the targets are held by handle meanwhile.
template <class Self>
void deliverToCleanHits(const Engine::Handle<Self>& self, Self& alive, const UnitPassiveEvent::DealDamageParam& dealt,
                        const TargetingStats& stats) {
    // Targets are gathered in a first pass and served in a second, so that nothing a delivery sets
    // off can disturb the walk through the logs.
    std::vector<TargetHandle> hit;
    for (const CombatEffectSystem::CombatResultLog& log : dealt.result.logs()) {
        // Logs without a target are passed over. With Hit on one unit, Hit and IsBlocked on a
        // second and Miss on a third, only the first is kept. A unit with two clean logs is listed
        // twice and is given two copies.
        if (log.target && isCleanHit(log.type))
            hit.emplace_back(log.target);
    }
    for (const TargetHandle& handle : hit) {
        // Both ends are tested before every delivery: the target may have gone through an earlier
        // one, and so may the passive, after which the reference `alive` must not be used. Each
        // target gets its own clone, so a change made while one takes it does not reach the
        // others.
        if (ITarget* target = handle.get(); target && self.get())
            alive.doAllActions(stats.clone(), *target);
    }
}

// ---- On incoming effects ----

/// Takes less from the blows of those who fight from afar or support.
class Boss1015Passive final : public BossPassiveSkill {
public:
    void react(UnitController& /*boss*/, BeforeTake& param) {
        TargetingStats& incoming = param.targetingStats;
        // The sender is found by its id and may be gone by the time its blow lands, for instance
        // with a slow projectile; without it the class is unknown and the blow keeps its full
        // damage.
        const UnitController* sender = CombatUtil::findUnit(incoming.info.senderId);
        // The filter is a mask, so matching either class is enough. A reduction of 0.3 enters the
        // sum as -0.3.
        if (isDirectDamage(incoming) && sender && sender->matchClassFilter(UnitClass::Ranged | UnitClass::Support))
            addDamage(incoming, -damageReduction);
    }

private:
    void onUnitSet(const EnemySkillInfo& row) override {
        damageReduction = Props::ensureGetFloat(row.extraData, "conditionalFinalDamageMultiplier", 0);
    }
    // Zero makes `react` add nothing, so a pooled passive does not go on with the reduction of the
    // boss it served before.
    void onUnitSetWithoutRow() override { damageReduction = 0; }
    void _execute() override { watchIncoming(*this, &Boss1015Passive::react); }

    float damageReduction = 0;
};

/// Drinks the damage of statuses with its tags: the tick does not hurt, and heals it by `percentageHeal` of what it
/// would have dealt.
class StatusDamageAbsorption : public BossPassiveSkill {
public:
    // Not virtual: a subclass that wants to do more declares its own `react` and must register
    // that one in its own `_execute`, as the poison drinker at the end does.
    void react(UnitController& boss, BeforeTake& param) { absorb(boss, param); }

protected:
    virtual std::span<const Tag> absorbedTags() const = 0;

    /// Whether it drank this one.
    bool absorb(UnitController& boss, BeforeTake& param) {
        TargetingStats& incoming = param.targetingStats;
        // False tells the caller that the record was left exactly as it came.
        if (!isStatusDamageTagged(incoming, absorbedTags()))
            return false;
        // The damage has to be worked out before the multiplier is set to zero on the next line;
        // the other way round, the heal would be computed from nothing.
        const BigInt damage = AttackRequestUtil::calculateStaticFinalDamage(*incoming.attackRequest);
        incoming.attackRequest->multipliers.passiveAdditive.multiplyFinalMultiplierValue(0);
        param.setStatExpired();
        // With a tick of 400 and a `percentageHeal` of 0.25, the boss is healed by 100. The heal
        // goes through `doAllActions`, so it plays the trigger actions if there are any.
        doAllActions(healFrom(boss, CombatEffectSystem::scaled(damage, percentageHeal)), boss);
        return true;
    }

    void onUnitSet(const EnemySkillInfo& row) override {
        percentageHeal = Props::ensureGetFloat(row.extraData, "percentageHeal", 0);
    }
    void onUnitSetWithoutRow() override { percentageHeal = 0; }
    // Subclasses that only name their tags inherit this watch and the reading of the row, and need
    // no code of their own.
    void _execute() override { watchIncoming<StatusDamageAbsorption>(*this, &StatusDamageAbsorption::react); }

    float percentageHeal = 0;
};

// One passive for each list of tags; a status that carries any of them is absorbed. The array is
// static because `absorbedTags` returns a span, which owns nothing and would dangle over a local
// array.
template <Tag... tags>
class AbsorbsStatusDamage final : public StatusDamageAbsorption {
    static constexpr Tag absorbed[]{tags...};
    std::span<const Tag> absorbedTags() const override { return absorbed; }
};

using Boss114Passive_102 = AbsorbsStatusDamage<Tag::Bleed>;
using Boss69Passive_102 = AbsorbsStatusDamage<Tag::Burn>;
using Boss_SideDungeon_MasteryOrc_1Passive_101 = AbsorbsStatusDamage<Tag::Poison, Tag::Bleed>;

/// Burns back whoever chills it, and feeds on the fire laid on it. What it is given still reaches it.
class Boss_ChallengeDungeon_1003Passive_102 final : public BossPassiveSkill {
public:
    void react(UnitController& boss, BeforeTake& param) {
        const TargetingStats& incoming = param.targetingStats;
        // Only records that lay a status matter here, so the heal given below does not set this
        // off again when it comes in. `skillProperties` is empty until one of the two row hooks
        // has run.
        if (incoming.info.actionType != TargetingStatsType::ApplyStatusEffect || !skillProperties)
            return;
        const StatusEffect::Request& status = incoming.statusRequest;
        // Frostbite is tested first and returns, so a status with both tags only burns its sender.
        // If the sender is gone or dead, the code goes on to the Burn test instead.
        if (UnitController* sender = CombatUtil::findUnit(incoming.info.senderId);
            carriesTag(status, Tag::Frostbite) && sender && sender->isAlive()) {
            // The duration is passed on its own, from `burnDuration`, while the rest of the burn
            // is read from the row's properties.
            doAllActions(statusFrom(boss, Factory::createRequest(Type::Burn, StatusEffect::Behaviour::Default,
                                                                 burnDuration, *skillProperties)),
                         *sender);
            return;
        }
        if (!carriesTag(status, Tag::Burn))
            return;
        // Taken before the heal, since a delivery may end a life; the attack bonus below goes only
        // to a boss that can still be found.
        const TargetHandle self(&boss);
        // The share is of maximum health, not of what is missing: with 2000 and 0.05, the boss is
        // healed by 100 for each burn laid on it.
        doAllActions(healFrom(boss, CombatEffectSystem::scaled(boss.stat().MaxHealth.finalValue(), healPercentage)),
                     boss);
        if (UnitController* still = self.unit())
            still->takeEffect(
                *statusFrom(*still, Factory::createRequest(Type::FinalAttackUp, StatusEffect::Behaviour::Default,
                                                           attackUpProperties)));
    }

private:
    void onUnitSet(const EnemySkillInfo& row) override {
        const PropertyBlock& block = row.extraData;
        burnDuration = Props::ensureGetFloat(block, "burnDuration", 0);
        healPercentage = Props::ensureGetFloat(block, "healPercentage", 0);
        attackUpStatusEffectLevel = Props::ensureGetInt(block, "attackUpStatusEffectLevel", 0);
        attackUpDuration = Props::ensureGetInt(block, "attackUpDuration", 0);
        skillProperties = block;
        // The factory reads level and duration from a block of strings, so the bonus gets a small
        // one of its own: level 3 for 10 seconds becomes "3" and "10". The row's own block stays
        // as it is for the burn.
        attackUpProperties = PropertyBlock{{"statusEffectLevel", std::to_string(attackUpStatusEffectLevel)},
                                           {"duration", std::to_string(attackUpDuration)}};
    }
    // Without its row it still acts, with its defaults, and lays what the status table gives from no properties.
    void onUnitSetWithoutRow() override {
        burnDuration = healPercentage = 0;
        attackUpStatusEffectLevel = attackUpDuration = 0;
        skillProperties.emplace();
        attackUpProperties = {};
    }
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1003Passive_102::react); }

    float burnDuration = 0;
    float healPercentage = 0;
    int attackUpStatusEffectLevel = 0;
    int attackUpDuration = 0;
    std::optional<PropertyBlock> skillProperties;
    PropertyBlock attackUpProperties;
};

/// Shrugs blows off while its defense is raised, and feels them more while it is lowered.
class Boss_ChallengeDungeon_1006Passive_102 final : public BossPassiveSkill {
public:
    void react(UnitController& boss, BeforeTake& param) {
        TargetingStats& incoming = param.targetingStats;
        // Heals, laid statuses and the ticks of statuses pass unchanged; only a blow is weighed
        // against the defense.
        if (incoming.info.actionType != TargetingStatsType::Damage || !isDirectDamage(incoming))
            return;
        // Compares the defense after all modifiers with the base, so it is the net effect that
        // counts. With a base of 100, a final value of 130 lowers the damage and 80 raises it, by
        // the same step however large the gap is. A bonus and a loss that cancel out change
        // nothing.
        const auto& defense = boss.stat().Defense;
        if (defense.finalValue() > defense.baseValue())
            addDamage(incoming, -defenseUpDamageMultiplier);
        else if (defense.finalValue() < defense.baseValue())
            addDamage(incoming, defenseDownDamageMultiplier);
    }

private:
    void onUnitSet(const EnemySkillInfo& row) override {
        defenseUpDamageMultiplier = Props::ensureGetFloat(row.extraData, "defenseUpDamageMultiplier", 0);
        defenseDownDamageMultiplier = Props::ensureGetFloat(row.extraData, "defenseDownDamageMultiplier", 0);
    }
    // With both at zero, the watch still runs but leaves the damage as it is.
    void onUnitSetWithoutRow() override { defenseUpDamageMultiplier = defenseDownDamageMultiplier = 0; }
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1006Passive_102::react); }

    float defenseUpDamageMultiplier = 0;
    float defenseDownDamageMultiplier = 0;
};

/// Sends every stun and sleep it is given back to whoever gave it, and takes it all the same.
class Boss_ChallengeDungeon_1015Passive_102 final : public BossPassiveSkill {
public:
    void react(UnitController& boss, BeforeTake& param) {
        static constexpr Tag searchTags[]{Tag::Stun, Tag::Sleep};
        const TargetingStats& incoming = param.targetingStats;
        const StatusEffect::Request& status = incoming.statusRequest;
        // The action type is not asked for; the tags of the record's status request decide alone.
        // One of the two tags is enough.
        if (!StatusEffectUtil::hasTag(status.type, status.statusEffectLevel, searchTags))
            return;
        // The status goes back as a copy with its type, level and other values, but with the boss
        // as its sender. The incoming record is not touched, which is why the boss still takes it.
        const TargetingStatsPtr reflected = statusFrom(boss, status);
        const WorldInstance* world = DungeonManager::getWorld();
        // Looks among all targets of the world and not only among units. Without a world, or once
        // the sender has left it, nothing is sent back.
        if (ITarget* sender = world ? world->tryGetTarget(incoming.info.senderId) : nullptr)
            doAllActions(reflected, *sender);
    }

private:
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1015Passive_102::react); }
};

/// Takes more from blows while it is poisoned.
class Boss_ChallengeDungeon_1015Passive_103 final : public BossPassiveSkill {
public:
    void react(UnitController& boss, BeforeTake& param) {
        // Asks for poison that is active as the blow arrives, so the blow that first poisons the
        // boss is not itself raised by it.
        if (boss.status().hasActiveTag(Tag::Poison) && isDirectDamage(param.targetingStats))
            addDamage(param.targetingStats, damageMultiplier);
    }

private:
    void onUnitSet(const EnemySkillInfo& row) override {
        // The fallback is 1 and not 0, here and without a row, so a boss with no number of its own
        // still takes more while poisoned.
        damageMultiplier = Props::ensureGetFloat(row.extraData, "damageMultiplier", 1);
    }
    void onUnitSetWithoutRow() override { damageMultiplier = 1; }
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1015Passive_103::react); }

    float damageMultiplier = 1;
};

/// Takes more from blows while it burns, or else while it is frostbitten.
class Boss_ChallengeDungeon_1020Passive_103 final : public BossPassiveSkill {
public:
    void react(UnitController& boss, BeforeTake& param) {
        if (!isDirectDamage(param.targetingStats))
            return;
        // The two do not add up: with both active, only the burn multiplier counts, even if the
        // frost one is larger.
        if (boss.status().hasActiveTag(Tag::Burn))
            addDamage(param.targetingStats, burnDamageUpMultiplier);
        else if (boss.status().hasActiveTag(Tag::Frostbite))
            addDamage(param.targetingStats, frostDamageUpMultiplier);
    }

private:
    void onUnitSet(const EnemySkillInfo& row) override {
        // A key missing from an existing row falls back to 0.5, whereas a missing row sets both
        // numbers to 0 and so turns the bonus off.
        burnDamageUpMultiplier = Props::ensureGetFloat(row.extraData, "burnDamageUpMultiplier", 0.5f);
        // The row spells the key so.
        frostDamageUpMultiplier = Props::ensureGetFloat(row.extraData, "frosbiteDamageUpMultiplier", 0.5f);
    }
    void onUnitSetWithoutRow() override { burnDamageUpMultiplier = frostDamageUpMultiplier = 0; }
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1020Passive_103::react); }

    float burnDamageUpMultiplier = 0;
    float frostDamageUpMultiplier = 0;
};

// ---- On dealt damage, taken effects, death and the start ----

/// Knocks back every unit its damage hits cleanly.
class Boss_ChallengeDungeon_1006Passive_103 final : public BossPropertiesPassive {
public:
private:
    // Without its row, the knock-back is what the status table gives from no properties.
    void _execute() override {
        if (!owner().isAlive())
            return;
        // Registered anew at the start of each life, since what a passive registers on its unit
        // ends with the unit's reset.
        owner().assignPassiveEvent(std::make_shared<AfterDealDamagePassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [self = Engine::Handle<Boss_ChallengeDungeon_1006Passive_103>(this)](
                UnitController& boss, UnitPassiveEvent::DealDamageParam& dealt) {
                Boss_ChallengeDungeon_1006Passive_103* alive = self.get();
                if (!alive)
                    return;
                // Built at each blow from the properties held at that time; `deliverToCleanHits`
                // then clones it, so this one serves only as the pattern.
                const TargetingStatsPtr knockback =
                    statusFrom(boss, Factory::createRequest(Type::Knockback, StatusEffect::Behaviour::Default,
                                                            alive->properties()));
                deliverToCleanHits(self, *alive, dealt, *knockback);
            }));
    }
};

/// Comes back to life once, the first time it falls.
class Boss_ChallengeDungeon_1006Passive_104 final : public BossPassiveSkill {
public:
private:
    void onUnitSet(const EnemySkillInfo& row) override {
        // Needs the boss as sender, which works because `setUnit` binds it before it calls this
        // hook. The record is made once and kept until the death.
        stats =
            statusFrom(owner(), Factory::createRequest(Type::Revive, StatusEffect::Behaviour::Default, row.extraData));
    }
    void onUnitSetWithoutRow() override {
        stats = statusFrom(owner(), Factory::createRequest(Type::Revive, StatusEffect::Behaviour::Default, {}));
    }
    void _execute() override {
        // Null as long as neither row hook has run; then there is nothing to come back with.
        if (!stats)
            return;
        // The mode Once is what limits this to a single return: the event is spent by the first
        // death, and a second one finds no watch.
        owner().assignPassiveEvent(std::make_shared<UnitPassiveEventNoParam>(
            UnitPassiveEvent::Type::OnDead, UnitPassiveEvent::TriggerMode::Once,
            [self = Engine::Handle<Boss_ChallengeDungeon_1006Passive_104>(this)](UnitController& boss) {
                if (Boss_ChallengeDungeon_1006Passive_104* alive = self.get(); alive && alive->stats)
                    alive->doAllActions(alive->stats->clone(), boss);
            }));
    }

    TargetingStatsPtr stats;
};

/// Opens itself to critical blows: its own resistance falls, and every opponent's chance rises, those who join the
/// fight later included, for as long as it lives.
class Boss_ChallengeDungeon_1008Passive_102 final : public BossPassiveSkill {
public:
private:
    void onUnitSet(const EnemySkillInfo& row) override {
        skillProperties = row.extraData;
        // The two levels have separate keys, and each falls back to 6 when its key is absent.
        critResistStatusLevel = row.extraData.getInt("statusEffectLevel", 6);
        critChanceStatusLevel = row.extraData.getInt("critChanceStatusEffectLevel", 6);
    }
    void onUnitSetWithoutRow() override {
        skillProperties.emplace();
        critResistStatusLevel = critChanceStatusLevel = 6;
    }
    StatusEffect::Request lasting(Type type, int level) const {
        // The level is passed by itself because the two statuses share one block but not one
        // level. The duration is unlimited; the behaviour is what ties the status to its sender.
        // `skillProperties` must be set, which `_execute` tests before it calls this.
        return Factory::createRequest(type, level, StatusEffect::Behaviour::ExpireOnSenderInvalid,
                                      StatusEffect::forever, StatusEffectUtil::getGroupName(type), *skillProperties);
    }
    void _execute() override {
        // Ends the subscription of an earlier life, and does so before the early return; otherwise
        // a boss that starts without properties would keep the old watch.
        _targetSpawnReg = {};
        if (!skillProperties || !owner().isAlive())
            return;
        BossController& boss = owner();
        doAllActions(statusFrom(boss, lasting(Type::FinalCriticalResistDown, critResistStatusLevel)), boss);

        // One record serves the opponents present now and, captured by the subscription below,
        // those who arrive later.
        const TargetingStatsPtr keen = statusFrom(boss, lasting(Type::FinalCriticalChanceUp, critChanceStatusLevel));
        // The list is copied into handles first, because a delivery may end a life and change who
        // is in the world.
        std::vector<TargetHandle> opponents;
        for (UnitController* opponent : boss.getTargetUnitsInWorld())
            opponents.emplace_back(opponent);
        for (const TargetHandle& opponent : opponents) {
            if (ITarget* target = opponent.get())
                doAllActions(keen, *target);
        }

        // Without a world there is nothing to subscribe to; the opponents already found have their
        // status by then.
        const WorldInstance* world = DungeonManager::getWorld();
        if (!world)
            return;
        _targetSpawnReg =
            world->onTargetSpawnEvent().subscribe([this, keen, caster = TargetHandle(&boss)](ITarget* spawned) {
                // The passive can outlast its boss's death, so the boss is looked up and tested at
                // each spawn. Spawned targets that are not units are left out.
                const UnitController* alive = caster.unit();
                UnitController* newcomer = spawned ? spawned->asUnit() : nullptr;
                if (!alive || !alive->isAlive() || !newcomer)
                    return;
                // The mask has one bit for each layer. A newcomer on layer 9 gives 1 << 9 = 512,
                // so it counts as an opponent only if the boss's mask contains 512; the boss's own
                // allies fall out here.
                if ((alive->targetLayerMask() & (1 << newcomer->sceneObject().layer())) != 0)
                    doAllActions(keen, *newcomer);
            });
    }

    std::optional<PropertyBlock> skillProperties;
    int critResistStatusLevel = 6;
    int critChanceStatusLevel = 6;
    Registration _targetSpawnReg; // ends with the passive, so it may capture `this`
};

/// Heals a little each time a blow at it misses.
class Boss_ChallengeDungeon_1008Passive_103 final : public BossPassiveSkill {
public:
private:
    // Overwrites whatever an earlier life left: the row's number, or 0.01 if the key is absent.
    void onUnitSet(const EnemySkillInfo& row) override { healPercent = row.extraData.getFloat("healPercent", 0.01f); }
    void onUnitSetWithoutRow() override { healPercent = 0.01f; }
    void _execute() override {
        if (!owner().isAlive())
            return;
        // Listens after the effect has been taken, since only then do the logs tell whether it
        // missed.
        owner().assignPassiveEvent(std::make_shared<AfterTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [self = Engine::Handle<Boss_ChallengeDungeon_1008Passive_103>(this)](
                UnitController& boss, UnitPassiveEvent::TakeEffectParam& taken) {
                Boss_ChallengeDungeon_1008Passive_103* alive = self.get();
                const auto logs = taken.result.logs();
                // One miss among the logs is enough, and several in one result still give a single
                // heal. With 5000 maximum health and 0.01, that is 50.
                const bool missed = std::ranges::any_of(logs, [](const CombatEffectSystem::CombatResultLog& log) {
                    return hasFlag(log.type, ResultType::Miss);
                });
                if (alive && missed)
                    alive->doAllActions(healFrom(boss, CombatEffectSystem::scaled(boss.stat().MaxHealth.finalValue(),
                                                                                  alive->healPercent)),
                                        boss);
            }));
    }

    float healPercent = 0.01f;
};

/// Bleeding turns the fight harsher both ways: the boss's blows at bleeding units grow, blows at the bleeding boss
/// grow, and the bleeding boss can hardly dodge.
class Boss_ChallengeDungeon_1008Passive_104 final : public BossPassiveSkill {
public:
private:
    void onUnitSet(const EnemySkillInfo& row) override {
        conditionDamageMultiplier = row.extraData.getFloat("conditionDamageMultiplier", 1);
        conditionDamageTakenMultiplier = row.extraData.getFloat("conditionDamageTakenMultiplier", 1);
        evaDown = row.extraData.getFloat("evaDown", 1);
        // The modifier is made once per binding with an id of its own, and the same object is
        // later used both to add and to remove it. An `evaDown` of 0.4 is stored as -0.4, so the
        // row gives the loss as a positive number.
        evaDownModifier =
            std::make_shared<UnitStatModifier::FloatBasePercentAdd>(-evaDown, Factory::nextUniqueEffectId());
    }
    // Without its row it still weighs the blows by bleeding, by the defaults, but has no loss of evasion to lay.
    void onUnitSetWithoutRow() override {
        conditionDamageMultiplier = conditionDamageTakenMultiplier = evaDown = 1;
        // The null modifier is what `_execute` tests to leave out the two status watches.
        evaDownModifier.reset();
    }

    static bool isDirectBlow(const TargetingStats& record) {
        // Stricter than `isDirectDamage`: the record's action must also be Damage, so a record of
        // another kind that carries an attack request is not raised.
        return record.info.actionType == TargetingStatsType::Damage && isDirectDamage(record);
    }

    void _execute() override {
        // An earlier life's watches end here; the modifier that a bleed of that life laid went with its stats.
        registrationGroup.unregister();
        if (!owner().isAlive())
            return;
        BossController& boss = owner();
        const auto self = Engine::Handle<Boss_ChallengeDungeon_1008Passive_104>(this);
        // The boss's own blows: the record is changed before it is applied, and the bleeding asked
        // for is that of the victim. Targets that are not units have no status and are passed
        // over.
        boss.assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [self](UnitController&, UnitPassiveEvent::BeforeApplyEffectParam& param) {
                const UnitController* victim = param.target.asUnit();
                if (self && victim && victim->status().hasActiveTag(Tag::Bleed) && isDirectBlow(param.targetingStats))
                    addDamage(param.targetingStats, self->conditionDamageMultiplier);
            }));
        // Blows at the boss: here the boss's own bleeding counts. The two multipliers are
        // separate, so each direction can be tuned alone.
        boss.assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated, [self](UnitController& owner, BeforeTake& param) {
                if (self && owner.status().hasActiveTag(Tag::Bleed) && isDirectBlow(param.targetingStats))
                    addDamage(param.targetingStats, self->conditionDamageTakenMultiplier);
            }));

        // The two watches on blows are already in place here; only the loss of evasion is left
        // out.
        if (!evaDownModifier)
            return;
        UnitStatusComponent& status = boss.status();
        // The callbacks keep their own pointer to the modifier, so they remove exactly the one
        // they added even if a new binding has since replaced the field.
        const auto modifier = evaDownModifier;
        registrationGroup.addRegistration(status.onStatusGroupAdded().subscribe(
            [&status, caster = TargetHandle(&boss), modifier](const std::string& groupName) {
                UnitController* bleeding = caster.unit();
                // The event gives only a name, so the group is looked up again and may be missing
                // or null by now.
                const auto* group = status.statusGroups().find(groupName);
                if (!bleeding || !group || !*group)
                    return;
                // Any bleeding instance in the new group will do, and the return after the first
                // keeps a group with several from adding the modifier more than once for this
                // event.
                for (const StatusEffect::Instance* instance : (*group)->getActiveInstances()) {
                    if (StatusEffectUtil::hasTag(instance->tags(), Tag::Bleed)) {
                        bleeding->stat().Evasion.addModifier(modifier, false);
                        return;
                    }
                }
            }));
        registrationGroup.addRegistration(status.onStatusGroupRemoved().subscribe(
            [&status, caster = TargetHandle(&boss), modifier](const std::string&) {
                // Any group's end leads here, so the name is not read; what matters is whether
                // bleeding is left. With two bleeding groups, the end of the first keeps the
                // modifier and the end of the second removes it.
                if (UnitController* boss = caster.unit(); boss && !status.hasActiveTag(Tag::Bleed))
                    boss->stat().Evasion.removeModifier(modifier);
            }));
    }

    float conditionDamageMultiplier = 1;
    float conditionDamageTakenMultiplier = 1;
    float evaDown = 1;
    UnitStatModifierPtr evaDownModifier;
    RegistrationGroup registrationGroup; // ends with the passive
};

/// Stands behind a barrier against each class.
class Boss_ChallengeDungeon_1008Passive_105 final : public BossPassiveSkill {
public:
private:
    void onUnitSet(const EnemySkillInfo& row) override {
        const PropertyBlock& block = row.extraData;
        // Each class has its own count with its own fallback of 25. The requests are built from
        // them below, so the counts must be read first.
        tankBlockCount = Props::ensureGetInt(block, "tankBlockCount", 25);
        meleeBlockCount = Props::ensureGetInt(block, "meleeBlockCount", 25);
        rangedBlockCount = Props::ensureGetInt(block, "rangedBlockCount", 25);
        supportBlockCount = Props::ensureGetInt(block, "supportBlockCount", 25);
        tankBarrierRequest = barrier(Type::BarrierVsTank, tankBlockCount);
        meleeBarrierRequest = barrier(Type::BarrierVsMelee, meleeBlockCount);
        rangedBarrierRequest = barrier(Type::BarrierVsRanged, rangedBlockCount);
        supportBarrierRequest = barrier(Type::BarrierVsSupport, supportBlockCount);
    }
    void onUnitSetWithoutRow() override {
        // Emptied so that no barrier of an earlier row is laid again; `_execute` passes over
        // requests of type Unknown.
        tankBarrierRequest = meleeBarrierRequest = rangedBarrierRequest = supportBarrierRequest = {};
    }
    static StatusEffect::Request barrier(Type type, int blockCount) {
        // Count and duration are handed over as text, since the factory reads them from a property
        // block: a count of 10 becomes "10". The duration is unlimited, so the barrier does not
        // end by time.
        const PropertyBlock block{{"blockCount", std::to_string(blockCount)},
                                  {"duration", fmt::format("{}", StatusEffect::forever)}};
        return Factory::createRequest(type, StatusEffect::Behaviour::ExpireOnSenderInvalid, block);
    }
    void _execute() override {
        for (const StatusEffect::Request* request :
             {&tankBarrierRequest, &meleeBarrierRequest, &rangedBarrierRequest, &supportBarrierRequest}) {
            // Life is tested again for each barrier, because laying the one before may have had
            // effects of its own. The stored request is copied into the record and stays usable
            // for the next start.
            if (request->type != Type::Unknown && owner().isAlive())
                doAllActions(statusFrom(owner(), *request), owner());
        }
    }

    int tankBlockCount = 25;
    int meleeBlockCount = 25;
    int rangedBlockCount = 25;
    int supportBlockCount = 25;
    StatusEffect::Request tankBarrierRequest;
    StatusEffect::Request meleeBarrierRequest;
    StatusEffect::Request rangedBarrierRequest;
    StatusEffect::Request supportBarrierRequest;
};

/// Now and then its damage strips the boons of every unit it hits cleanly; one roll serves the whole blow.
class Boss_SideDungeon_PetPassive_102 final : public BossPassiveSkill {
public:
private:
    void onUnitSet(const EnemySkillInfo& row) override {
        // Kept as a copy, since the status to lay is built only when a roll succeeds.
        skillProperties = row.extraData;
        chance = Props::ensureGetFloat(row.extraData, "chance", 0.1f);
    }
    void onUnitSetWithoutRow() override {
        skillProperties.emplace();
        chance = 0.1f;
    }
    void _execute() override {
        if (!skillProperties || !owner().isAlive())
            return;
        owner().assignPassiveEvent(std::make_shared<AfterDealDamagePassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated,
            [self = Engine::Handle<Boss_SideDungeon_PetPassive_102>(this)](UnitController& boss,
                                                                           UnitPassiveEvent::DealDamageParam& dealt) {
                Boss_SideDungeon_PetPassive_102* alive = self.get();
                // The roll comes last, so a passive that is gone draws no number. It must be below
                // the chance: with 0.1, a roll of 0.05 strips and 0.1 does not, and with 0 a roll
                // of 0 does nothing. A blow without clean hits still uses up a roll.
                if (!alive || !alive->skillProperties || boss.context().random().value() >= alive->chance)
                    return;
                const TargetingStatsPtr strip =
                    statusFrom(boss, Factory::createRequest(Type::RemoveBuffs, StatusEffect::Behaviour::Default,
                                                            *alive->skillProperties));
                // The roll is already made, so all units hit cleanly by this blow lose their boons
                // together or none does.
                deliverToCleanHits(self, *alive, dealt, *strip);
            }));
    }

    float chance = 0.1f;
    std::optional<PropertyBlock> skillProperties;
};

} // namespace

namespace Boss_ChallengeDungeon::inline _1020 {

/// Drinks poison: each tick heals it and washes off its other ailments, and while it is poisoned no other ailment
/// takes hold.
class Boss_ChallengeDungeon_1020Passive_102 final : public StatusDamageAbsorption {
public:
    void react(UnitController& boss, BeforeTake& param) {
        static constexpr Tag excludePoisonTags[]{Tag::Poison};
        // Only a drunk tick cleanses. Poison is excluded from the removal because it is what feeds
        // the boss; without the exception, the first tick would wash it off as well.
        if (absorb(boss, param))
            boss.status().removeStatusByTag(Tag::Debuff, excludePoisonTags);
        const StatusEffect::Request& status = param.targetingStats.statusRequest;
        // Poison itself is let through, so it can be laid again and go on healing. A burn that
        // carries Debuff is refused while poison is active but lands on a boss that is not
        // poisoned. Statuses without Debuff, such as boons, are not affected.
        if (boss.status().hasActiveTag(Tag::Poison) && !carriesTag(status, Tag::Poison) &&
            carriesTag(status, Tag::Debuff))
            param.setStatExpired();
    }

private:
    static constexpr Tag absorbed[]{Tag::Poison};
    std::span<const Tag> absorbedTags() const override { return absorbed; }
    // Registers this class's own `react`; the inherited `_execute` would register the base one,
    // which heals but neither cleanses nor refuses anything.
    void _execute() override { watchIncoming(*this, &Boss_ChallengeDungeon_1020Passive_102::react); }
};

} // namespace Boss_ChallengeDungeon::inline _1020

void registerBossPassives(Engine::ComponentRegistry& registry) {
    // The registry is how these classes get out of this file: most sit in an unnamed namespace and
    // cannot be named elsewhere, so a new passive has to be listed here as well.
    registry.add<Boss1015Passive, Boss_ChallengeDungeon_1003Passive_102, Boss_ChallengeDungeon_1006Passive_102,
                 Boss_ChallengeDungeon_1015Passive_102, Boss_ChallengeDungeon_1015Passive_103,
                 Boss_ChallengeDungeon_1020Passive_103, Boss_ChallengeDungeon::Boss_ChallengeDungeon_1020Passive_102>();
    // These three are aliases of template instances and have no class name of their own, so the
    // name to register is given as text and must be kept equal to the alias by hand.
    registry.addAs<Boss114Passive_102>("Boss114Passive_102");
    registry.addAs<Boss69Passive_102>("Boss69Passive_102");
    registry.addAs<Boss_SideDungeon_MasteryOrc_1Passive_101>("Boss_SideDungeon_MasteryOrc_1Passive_101");
    registry.add<Boss_ChallengeDungeon_1006Passive_103, Boss_ChallengeDungeon_1006Passive_104,
                 Boss_ChallengeDungeon_1008Passive_102, Boss_ChallengeDungeon_1008Passive_103,
                 Boss_ChallengeDungeon_1008Passive_104, Boss_ChallengeDungeon_1008Passive_105,
                 Boss_SideDungeon_PetPassive_102>();
}

} // namespace Kelvo::Marchfall::Dungeon::Passive
