/*
 * Gives the shared skill shapes their records, adds the bosses whose skills follow a rule of their
 * own, and registers them all by name. Skills with hit callbacks build a new record for each
 * action and answer each successful hit in onHit_doAction. The others build one record at the
 * entry, use it for the whole cast and drop it at the release. In both kinds the base entry runs
 * first and may hand the boss on to a normal attack, so an override tests enteredWithoutSkill
 * before it prepares anything. Row numbers and template constants supply what differs between
 * skills of one class.
 */
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/combat/search_strategy.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/skills/skill_rows.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

#include <array>

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using Type = StatusEffect::Type;
using CombatEffectSystem::ResultType;
namespace Props = SkillStatInfoExtension;

// An override of start must call this one, as Boss123AbilityState does; otherwise the radius stays
// 0.
void BossAbilityAttackState_SectorAttack_TargetNerf::start() {
    BossHitCbAbilityAttackState::start();
    radius = Props::radius(properties());
}

TargetingStatsPtr BossAbilityAttackState_SectorAttack_TargetNerf::createTargetingStats() {
    // createAttackRequest rolls the critical, and this runs for each action, so a cast with two
    // actions rolls twice, once for each area.
    const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
    return SectorAreaTargetingStats::create(*attack, forwardAngle(), radius, unit->targetLayerMask());
}

TargetingStatsPtr BossAbilityAttackState_BoxAttack_TargetNerf::createTargetingStats() {
    const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
    // The size is read from the row here, at the action, whereas the sector shape keeps the radius
    // that it read in start.
    return BoxAreaTargetingStats::create(*attack, Props::size(properties()), unit->targetLayerMask());
}

TargetingStatsPtr BossAbilityAttackState_SingleAttack_TargetNerf::createTargetingStats() {
    return TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest(), onHitCallback());
}

TargetingStatsPtr BossAbilityAttackState_SingleAttack_SelfBuff::createTargetingStats() {
    // The record is the same as that of the target nerf. The difference lies in the hit: the
    // status goes to the boss, and since onHit drops misses and blocks, a blow that fails to land
    // gives the boss nothing.
    return TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest(), onHitCallback());
}

void BossSectorAttackOnlyAbilityAttackState::_onEnterInner(Id prevState, const std::any& param) {
    BossSkillState::_onEnterInner(prevState, param);
    // The base entry has to run first, since it is what decides whether the boss stays in this
    // state. If it does not, no record is built.
    if (enteredWithoutSkill())
        return;
    // The critical, the opening and the radius are settled at the entry and hold for all actions
    // of the cast. The nerf shape differs: it rolls and reads its opening anew at each action.
    const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest());
    _targetingStats =
        SectorAreaTargetingStats::create(*attack, forwardAngle(), Props::radius(properties()), unit->targetLayerMask());
}

void BossSectorAttackOnlyAbilityAttackState::release() {
    _targetingStats.reset();
    BossSkillState::release();
}

namespace {

/// Whether the unit is still in the world, and of that class.
UnitController* validUnitOfClass(int targetId, UnitClass filter) {
    // A missing unit and a unit of another class both give null, so the callers need a single
    // test.
    UnitController* victim = CombatUtil::findUnit(targetId);
    return victim && victim->matchClassFilter(filter) ? victim : nullptr;
}

// ---- The skills that are a shape and nothing more, each under its own name. Their templates give their constants.

constexpr const char* sectorNerfs[]{"Boss20AbilityState",
                                    "Boss46AbilityState",
                                    "Boss51AbilityState",
                                    "Boss69AbilityState",
                                    "Boss114AbilityState",
                                    "Boss117AbilityState_3",
                                    "Boss1006AbilityState",
                                    "Boss1015AbilityState",
                                    "Boss_ChallengeDungeon_1020AbilityState_3",
                                    "Boss_SideDungeon_ArtifactsAbilityState_3",
                                    "Boss_SideDungeon_ArtifactsAbilityState_4",
                                    "Boss_SideDungeon_EXPAbilityState_4"};

// The arrays of names are template arguments of registerNames, so they must stay constants with
// static storage. A further skill of the same shape needs its name here and a template with its
// constants, but no class.
constexpr const char* boxNerfs[]{"Boss1003AbilityState", "Boss_ChallengeDungeon_1003AbilityState_3"};

constexpr const char* singleNerfs[]{"Boss27AbilityState", "Boss54AbilityState", "Boss62AbilityState_4",
                                    "Boss84AbilityState", "Boss_SideDungeon_MasteryOrbAbilityState_3"};

constexpr const char* selfBuffs[]{"Boss_ChallengeDungeon_1006AbilityState_3",
                                  "Boss_ChallengeDungeon_1006AbilityState_4"};

constexpr const char* sectorsOnly[]{"Boss1020AbilityState"};

// ---- The shapes with a rule of their own ----

/// Silences only the units of `targetClass` (the supports) that it hits.
class Boss22AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    // Makes checkContent demand a targetClass. Without it, a template that forgot the class would
    // pass the check with the default, ALL.
    bool singlesOutClass() const override { return true; }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        // Only the on-hit actions are narrowed to the class. The attack record is not filtered, so
        // units of other classes are still struck by the area.
        if (validUnitOfClass(response.targetId, constants.targetClass))
            BossAbilityAttackState_SectorAttack_TargetNerf::onHit_doAction(response, onHitAction);
    }
};

/// Strips the target's boons, and then its own ailments.
class Boss63AbilityState final : public BossAbilityAttackState_SingleAttack_TargetNerf {
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        BossAbilityAttackState_SingleAttack_TargetNerf::onHit_doAction(response, onHitAction);
        // The boss's own cleansing goes straight through takeEffect, with no action of its own. It
        // depends on the on-hit lists all the same: this method runs once for each action in them,
        // so a template with empty lists brings no cleansing. The Hit flag is asked for because
        // onHit has ruled out only misses and blocks.
        if (hasFlag(response.combatResultType, ResultType::Hit))
            unit->takeEffect(*createStatusStats(Type::RemoveDebuffs));
    }
};

/// Frostbite for all it hits; the ranged also lose attack and critical chance and damage.
class Boss122AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::onHit_doAction(response, onHitAction);
        // The class is fixed here instead of coming from targetClass, so checkContent does not ask
        // the template for one. The unit is looked up after the first status has been handed out,
        // and is skipped if it is gone by then.
        if (UnitController* victim = validUnitOfClass(response.targetId, UnitClass::Ranged)) {
            // These three are applied at once, even when the on-hit action that carries the first
            // status has a delay. Each gets its own record, filled from the same block of the row.
            for (const Type type :
                 {Type::FinalAttackDown, Type::FinalCriticalChanceDown, Type::FinalCriticalDamageDown})
                victim->takeEffect(*createDebuffStat(type));
        }
    }
    TargetingStatsPtr createDebuffStat(Type type) const { return createStatusStats(type); }
};

/// Leaps onto the character farthest away, and knocks back those around it.
class Boss123AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {

    void onCreated() override {
        BossAbilityAttackState_SectorAttack_TargetNerf::onCreated();
        // A blank key leaves the configured delay as it is. Otherwise the delay is overwritten
        // here, once, so that _updateInner has only a number to compare.
        resolveSnapDelay(snapConfig, eventTimeOr(snapConfig.snapDelayKey, snapConfig.snapDelay));
    }
    void start() override {
        BossAbilityAttackState_SectorAttack_TargetNerf::start();
        // The strategy is built once and kept; the search itself runs at each entry, so each cast
        // chooses anew.
        searchStrategy = SearchStrategy::Factory::create(SearchStrategy::Type::FurthestCharacter, *unit);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        ITarget* found = searchStrategy ? searchStrategy->trySearchCombatTarget() : nullptr;
        // When the search finds nobody, the skill falls back on the boss's current target. The
        // choice then holds for the whole cast: the leap and the actions both use it.
        searchTarget = found ? TargetHandle(found) : target;
    }
    void _updateInner(float deltaTime) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::_updateInner(deltaTime);
        // The base update may leave the state, hence the inState test after it. With a moment of
        // 0.5, a frame that takes the timer from 0.48 to 0.51 snaps, because 0.48 <= 0.5 <= 0.51;
        // the next frame begins at 0.51 and does not.
        if (inState() && crossesNow(stateTimerFrame(), deltaTime, snapConfig.snapDelay * actionDelayScalar))
            snapToTargetUnitGrid(searchTarget.get(), snapConfig);
    }
    // Replaces the delivery at the marked points: the actions go to the unit chosen at the entry,
    // and the points of a telegraph play no part.
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        doActionOnSpecificIfValid(action, stats, searchTarget.get());
    }
    void release() override {
        searchTarget.reset();
        BossAbilityAttackState_SectorAttack_TargetNerf::release();
    }

    SnapConfig snapConfig;
    std::unique_ptr<SearchStrategy> searchStrategy;
    TargetHandle searchTarget;

    // Only the snap settings come from the template. The strategy is built in start, and the
    // chosen target lasts from the entry to the release.
    ENGINE_FIELDS(BossAbilityAttackState_SectorAttack_TargetNerf, snapConfig)
};

// ---- Bosses with skills of their own ----

/// Heals every living boss of the camp: a status of its template, a heal over time.
class Boss26AbilityState final : public BossSkillState {
    bool givesStatus() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        // One record serves all the bosses and all the actions of the cast. It stays empty when
        // the entry handed the boss on.
        if (!enteredWithoutSkill())
            _stats = createStatusStats(constants.statusType);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        const WorldInstance* world = DungeonManager::getWorld();
        const BossCamp* camp = world ? world->bossCamp() : nullptr;
        if (!camp)
            return;
        // The list may change while the heals are delivered.
        std::vector<TargetHandle> bosses;
        // Nothing leaves the caster out: if it is in the camp's list and alive, it is healed too.
        for (BossController* boss : camp->bosses()) {
            if (boss && boss->isAlive())
                bosses.emplace_back(boss);
        }
        // The handles are resolved only now, one by one, so a boss that vanished during an earlier
        // heal is not reached through a stale pointer.
        for (const TargetHandle& boss : bosses)
            doActionOnSpecificIfValid(action, _stats, boss.get());
    }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _stats;
};

/// Heals itself: a status of its template, a heal over time.
class Boss35AbilityState final : public BossSkillState {
    bool givesStatus() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (!enteredWithoutSkill())
            _stats = createStatusStats(constants.statusType);
    }
    // Marked points and target are ignored. Each action of the cast delivers the same record to
    // the boss.
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnSelf(action, _stats); }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _stats;
};

/// Leaps onto the character farthest away, and strikes it.
class Boss61AbilityState final : public BossSkillState {

    void onCreated() override {
        BossSkillState::onCreated();
        // Same rule as in Boss123AbilityState: the animation's event replaces the configured delay
        // only when the key is not blank.
        resolveSnapDelay(snapConfig, eventTimeOr(snapConfig.snapDelayKey, snapConfig.snapDelay));
    }
    void start() override {
        BossSkillState::start();
        _searchStrategy = SearchStrategy::Factory::create(SearchStrategy::Type::FurthestCharacter, *unit);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        // The critical is left to the receiver, because the unit struck may be another than
        // `target`, against which createAttackRequest would roll. There is no hit callback, so
        // nothing follows the blow.
        _stats = TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest());
        ITarget* found = _searchStrategy ? _searchStrategy->trySearchCombatTarget() : nullptr;
        // Chosen after the base entry, which sets up the fight, and kept for the cast. If nobody
        // is found, the boss leaps onto its current target.
        snapTarget = found ? TargetHandle(found) : target;
    }
    void _updateInner(float deltaTime) override {
        BossSkillState::_updateInner(deltaTime);
        // The delay is scaled before the comparison: a snapDelay of 0.6 with a scalar of 0.5 gives
        // the moment 0.3, so a frame from 0.28 to 0.32 snaps.
        if (inState() && crossesNow(stateTimerFrame(), deltaTime, snapConfig.snapDelay * actionDelayScalar))
            snapToTargetUnitGrid(snapTarget.get(), snapConfig);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        // Nothing here ties the strike to the leap. Which comes first depends on the template's
        // action delays and on snapDelay, so a change to one of them has to be weighed against the
        // other.
        doActionOnSpecificIfValid(action, _stats, snapTarget.get());
    }
    void release() override {
        snapTarget.reset();
        _stats.reset();
        BossSkillState::release();
    }

    SnapConfig snapConfig;
    std::unique_ptr<SearchStrategy> _searchStrategy;
    TargetHandle snapTarget;
    TargetingStatsPtr _stats;

    ENGINE_FIELDS(BossSkillState, snapConfig)
};

/// Curses every living character of the formation, with the status that its template names.
class Boss62AbilityState_3 final : public BossSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        BossSkillState::getActions(actionEvents);
        // Adds the entry actions to the collected list, so that a caller who gathers this state's
        // actions gets them along with the regular ones.
        ActionEventHolderExtension::appendTo(actionEvents, onFirstDoActionEvents);
    }

private:
    bool givesStatus() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        // The record must exist before the loop below, which already hands it out: the entry
        // actions carry the status to the attack target, ahead of the regular actions that reach
        // the whole formation.
        _stats = createStatusStats(constants.statusType);
        for (const ActionEventHolderDelayed& action : onFirstDoActionEvents)
            doActionOnAttackTarget(action, _stats);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        if (!DungeonManager::instance())
            return;
        // The living are gathered as handles before the first delivery, so a group that changes
        // meanwhile does not disturb the loops. Empty groups and empty places are passed over: a
        // group of four with one empty place and one dead character yields two handles.
        std::vector<TargetHandle> characters;
        for (const auto& group : DungeonManager::getFormation().unitGroups()) {
            if (!group)
                continue;
            for (CharacterController* character : *group) {
                if (character && character->isAlive())
                    characters.emplace_back(character);
            }
        }
        for (const TargetHandle& character : characters)
            doActionOnSpecificIfValid(action, _stats, character.get());
    }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    // Played once a cast, at the entry, unlike the regular actions, which arrive through
    // _doAction.
    std::vector<ActionEventHolderDelayed> onFirstDoActionEvents;
    TargetingStatsPtr _stats;

    ENGINE_FIELDS(BossSkillState, onFirstDoActionEvents)
};

/// A blast that hurts the units of `targetClass` more.
class ClassBonusBlastState : public BossSkillState {
    // The bonus needs a class to apply to, so checkContent rejects a template that leaves
    // targetClass at ALL.
    bool singlesOutClass() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        // A row without this key gives a bonus of 0.
        const std::array bonus{std::pair{constants.targetClass,
                                         Props::ensureGetFloat(properties(), "conditionalFinalDamageMultiplier", 0)}};
        // The critical and the vulnerable hit are both rolled here, once, at the entry. All marked
        // points and all actions of the cast therefore share the two results.
        const AttackRequest request =
            AttackRequest::createTargetClassAdditive(*unit, bonus,
                                                     {.damageMultiplier = Props::damageMultiplier(properties()),
                                                      .criticalChance = getCriticalChanceOnTarget(),
                                                      .vulnerableHitChance = {CombatEffectSystem::isAbleToVulnerableHit(
                                                          unit->context().random(), unit->stat())}});
        // The opening is a fixed full circle, so forwardAngle and readsForwardAngle of the
        // template have no effect on this skill.
        _stats = SectorAreaTargetingStats::create(*TargetingStats::createAttackStats(unit->targetId(), request), 360,
                                                  Props::radius(properties()), unit->targetLayerMask());
    }
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnPositionTarget(action, _stats); }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _stats;
};

// The two classes add nothing to their base and exist so that each name can be registered; their
// templates and rows make the difference. The base itself is not registered.
class Boss96AbilityState final : public ClassBonusBlastState {};
class Boss98AbilityState final : public ClassBonusBlastState {};

/// A blast that finishes the poisoned, down to a single point of health.
class Boss117AbilityState_4 final : public BossHitCbAbilityAttackState {
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        // A full circle whatever the template's forwardAngle says. The radius is read from the row
        // at each action, not once in start.
        return SectorAreaTargetingStats::create(*attack, 360, Props::radius(properties()), unit->targetLayerMask());
    }
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        doActionOnPositionTarget(action, stats);
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (!hasFlag(response.combatResultType, ResultType::Hit))
            return;
        UnitController* victim = CombatUtil::findUnit(response.targetId);
        // The poison is looked for when the blast lands, not when the cast begins, so a unit
        // poisoned in between counts.
        if (!victim || !victim->status().hasActiveTag(StatusEffect::Tag::Poison))
            return;
        // The blow asks for all but one point of the current health: 500 gives 499. At 1 the
        // difference is 0, and at 0 it is -1, so in both cases no blow is made.
        const BigInt remaining = victim->stat().CurrentHealth().getValue() - BigInt(1);
        if (remaining.sign() <= 0)
            return;
        // This record has no hit callback. With one, the blow would come back into onHit and set
        // off the on-hit actions again.
        const auto blow = TargetingStats::createAttackStats(
            unit->targetId(), AttackRequest::createStatic(remaining, Type::Unknown, IgnoreType::MinDamage));
        // Played directly, without the delay handling of OnHit_doActionOnTarget. The amount was
        // computed from the health of this moment, and after a wait it could be out of date.
        doActionOnSpecificIfValid(onHitAction, blow, victim);
    }
};

} // namespace

void registerBossSkillComponents(Engine::ComponentRegistry& registry) {
    registerBossSkillPreviewStates(registry);
    using Skill::registerNames;
    // One class is registered under every name in its array, so a skill of a plain shape is told
    // from its siblings by its template alone.
    registerNames<BossAbilityAttackState_SectorAttack_TargetNerf, sectorNerfs>(registry);
    registerNames<BossAbilityAttackState_BoxAttack_TargetNerf, boxNerfs>(registry);
    registerNames<BossAbilityAttackState_SingleAttack_TargetNerf, singleNerfs>(registry);
    registerNames<BossAbilityAttackState_SingleAttack_SelfBuff, selfBuffs>(registry);
    registerNames<BossSectorAttackOnlyAbilityAttackState, sectorsOnly>(registry);
    // Classes with a rule of their own are listed one by one. A new one must be added here or in
    // one of the three functions called below.
    registry.add<Boss22AbilityState, Boss63AbilityState, Boss122AbilityState, Boss123AbilityState>();
    registry.add<Boss26AbilityState, Boss35AbilityState, Boss61AbilityState, Boss62AbilityState_3, Boss96AbilityState,
                 Boss98AbilityState, Boss117AbilityState_4>();
    registerTutorialBossSkills(registry);
    registerChallengeBossSkills(registry);
    registerSideDungeonBossSkills(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
