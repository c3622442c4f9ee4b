#include "engine/scene/component_type.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/combat/search_strategy.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

#include <array>

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using Type = StatusEffect::Type;
using CombatEffectSystem::ResultType;
namespace Props = SkillStatInfoExtension;

void BossAbilityAttackState_SectorAttack_TargetNerf::start() {
    BossHitCbAbilityAttackState::start();
    radius = Props::radius(properties());
}

TargetingStatsPtr BossAbilityAttackState_SectorAttack_TargetNerf::createTargetingStats() {
    const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
    return SectorAreaTargetingStats::create(*attack, forwardAngle(), radius, unit->targetLayerMask());
}

TargetingStatsPtr BossAbilityAttackState_BoxAttack_TargetNerf::createTargetingStats() {
    const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
    return BoxAreaTargetingStats::create(*attack, Props::size(properties()), unit->targetLayerMask());
}

TargetingStatsPtr BossAbilityAttackState_SingleAttack_TargetNerf::createTargetingStats() {
    return TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest(), onHitCallback());
}

TargetingStatsPtr BossAbilityAttackState_SingleAttack_SelfBuff::createTargetingStats() {
    return TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest(), onHitCallback());
}

void BossSectorAttackOnlyAbilityAttackState::_onEnterInner(Id prevState, const std::any& param) {
    BossSkillState::_onEnterInner(prevState, param);
    if (enteredWithoutSkill())
        return;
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
    UnitController* victim = CombatUtil::findUnit(targetId);
    return victim && victim->matchClassFilter(filter) ? victim : nullptr;
}

// ---- The skills that are a shape with constants ----

enum class Shape { Sector, Box, Single, SelfBuff, SectorOnly };

struct StandardBossSkill {
    const char* className;
    Shape shape;
    int skillIndex;
    Type status;
    float forwardAngle; ///< negative: "forwardAngle" of the row, read at each action
};

constexpr std::array standardBossSkills{
    StandardBossSkill{"Boss20AbilityState", Shape::Sector, 3, Type::Bleed, 360},
    StandardBossSkill{"Boss27AbilityState", Shape::Single, 3, Type::Curse, 0},
    StandardBossSkill{"Boss46AbilityState", Shape::Sector, 3, Type::Paralyse, -1},
    StandardBossSkill{"Boss51AbilityState", Shape::Sector, 3, Type::Trap, 360},
    StandardBossSkill{"Boss54AbilityState", Shape::Single, 3, Type::Paralyse, 0},
    StandardBossSkill{"Boss62AbilityState_4", Shape::Single, 4, Type::Knockback, 0},
    StandardBossSkill{"Boss69AbilityState", Shape::Sector, 3, Type::Paralyse, 360},
    StandardBossSkill{"Boss84AbilityState", Shape::Single, 3, Type::Knockback, 0},
    StandardBossSkill{"Boss114AbilityState", Shape::Sector, 3, Type::Bleed, 360},
    StandardBossSkill{"Boss117AbilityState_3", Shape::Sector, 3, Type::Poison, 360},
    StandardBossSkill{"Boss1003AbilityState", Shape::Box, 3, Type::Burn, 0},
    StandardBossSkill{"Boss1006AbilityState", Shape::Sector, 3, Type::Knockback, 180},
    StandardBossSkill{"Boss1015AbilityState", Shape::Sector, 3, Type::FinalAccuracyDown, 360},
    StandardBossSkill{"Boss1020AbilityState", Shape::SectorOnly, 3, Type::Unknown, 360},
    StandardBossSkill{"Boss_ChallengeDungeon_1003AbilityState_3", Shape::Box, 3, Type::Burn, 0},
    StandardBossSkill{"Boss_ChallengeDungeon_1006AbilityState_3", Shape::SelfBuff, 3, Type::FinalDefenseUp, 0},
    StandardBossSkill{"Boss_ChallengeDungeon_1006AbilityState_4", Shape::SelfBuff, 4, Type::DamageReductionChanceUp, 0},
    StandardBossSkill{"Boss_ChallengeDungeon_1020AbilityState_3", Shape::Sector, 3, Type::Sleep, 360},
    StandardBossSkill{"Boss_SideDungeon_ArtifactsAbilityState_4", Shape::Sector, 4, Type::RemoveBuffs, 360},
    StandardBossSkill{"Boss_SideDungeon_EXPAbilityState_4", Shape::Sector, 4, Type::Bleed, 360},
    StandardBossSkill{"Boss_SideDungeon_MasteryOrbAbilityState_3", Shape::Single, 3, Type::Venom, 0},
};

template <Shape shape, std::size_t row>
class Standard;

template <std::size_t row>
class Standard<Shape::Sector, row> final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    static constexpr const StandardBossSkill& skill = standardBossSkills[row];
    int skillIndex() const override { return skill.skillIndex; }
    Type nerfType() const override { return skill.status; }
    float forwardAngle() const override {
        return skill.forwardAngle < 0 ? Props::forwardAngle(properties()) : skill.forwardAngle;
    }
};

template <std::size_t row>
class Standard<Shape::Box, row> final : public BossAbilityAttackState_BoxAttack_TargetNerf {
    static constexpr const StandardBossSkill& skill = standardBossSkills[row];
    int skillIndex() const override { return skill.skillIndex; }
    Type nerfType() const override { return skill.status; }
};

template <std::size_t row>
class Standard<Shape::Single, row> final : public BossAbilityAttackState_SingleAttack_TargetNerf {
    static constexpr const StandardBossSkill& skill = standardBossSkills[row];
    int skillIndex() const override { return skill.skillIndex; }
    Type nerfType() const override { return skill.status; }
};

template <std::size_t row>
class Standard<Shape::SelfBuff, row> final : public BossAbilityAttackState_SingleAttack_SelfBuff {
    static constexpr const StandardBossSkill& skill = standardBossSkills[row];
    int skillIndex() const override { return skill.skillIndex; }
    Type buffType() const override { return skill.status; }
};

template <std::size_t row>
class Standard<Shape::SectorOnly, row> final : public BossSectorAttackOnlyAbilityAttackState {
    static constexpr const StandardBossSkill& skill = standardBossSkills[row];
    int skillIndex() const override { return skill.skillIndex; }
    float forwardAngle() const override { return skill.forwardAngle; }
};

template <std::size_t... rows>
void registerStandardBossSkills(Engine::ComponentRegistry& registry, std::index_sequence<rows...>) {
    (registry.addAs<Standard<standardBossSkills[rows].shape, rows>>(standardBossSkills[rows].className), ...);
}

// ---- The shapes with a rule of their own ----

/// Silences only the supports it hits.
class Boss22AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    int skillIndex() const override { return 3; }
    float forwardAngle() const override { return 360; }
    Type nerfType() const override { return Type::Silence; }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (validUnitOfClass(response.targetId, UnitClass::Support))
            BossAbilityAttackState_SectorAttack_TargetNerf::onHit_doAction(response, onHitAction);
    }
};

/// Strips the target's boons, and then its own ailments.
class Boss63AbilityState final : public BossAbilityAttackState_SingleAttack_TargetNerf {
    int skillIndex() const override { return 3; }
    Type nerfType() const override { return Type::RemoveBuffs; }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        BossAbilityAttackState_SingleAttack_TargetNerf::onHit_doAction(response, onHitAction);
        if (hasFlag(response.combatResultType, ResultType::Hit))
            unit->takeEffect(*createStatusStats(Type::RemoveDebuffs));
    }
};

/// Frostbite for all it hits; the ranged also lose attack and critical chance and damage.
class Boss122AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    int skillIndex() const override { return 3; }
    float forwardAngle() const override { return 360; }
    Type nerfType() const override { return Type::Frostbite; }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::onHit_doAction(response, onHitAction);
        if (UnitController* victim = validUnitOfClass(response.targetId, UnitClass::Ranged)) {
            for (const Type type :
                 {Type::FinalAttackDown, Type::FinalCriticalChanceDown, Type::FinalCriticalDamageDown})
                victim->takeEffect(*createDebuffStat(type));
        }
    }
    TargetingStatsPtr createDebuffStat(Type type) const { return createStatusStats(type); }
};

/// Leaps onto the character farthest away, and knocks back those around it.
class Boss123AbilityState final : public BossAbilityAttackState_SectorAttack_TargetNerf {
    int skillIndex() const override { return 3; }
    float forwardAngle() const override { return 360; }
    Type nerfType() const override { return Type::Knockback; }

    void onCreated() override {
        BossAbilityAttackState_SectorAttack_TargetNerf::onCreated();
        resolveSnapDelay(snapConfig, eventTimeOr(snapConfig.snapDelayKey, snapConfig.snapDelay));
    }
    void start() override {
        BossAbilityAttackState_SectorAttack_TargetNerf::start();
        searchStrategy = SearchStrategy::Factory::create(SearchStrategy::Type::FurthestCharacter, *unit);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        ITarget* found = searchStrategy ? searchStrategy->trySearchCombatTarget() : nullptr;
        searchTarget = found ? TargetHandle(found) : target;
    }
    void _updateInner(float deltaTime) override {
        BossAbilityAttackState_SectorAttack_TargetNerf::_updateInner(deltaTime);
        if (inState() && crossesNow(stateTimerFrame(), deltaTime, snapConfig.snapDelay * actionDelayScalar))
            snapToTargetUnitGrid(searchTarget.get(), snapConfig);
    }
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

    ENGINE_FIELDS(BossAbilityAttackState_SectorAttack_TargetNerf, snapConfig)
};

// ---- Bosses with skills of their own ----

/// Heals every living boss of the camp.
class Boss26AbilityState final : public BossSkillState {
    int skillIndex() const override { return 3; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (!enteredWithoutSkill())
            _stats = createStatusStats(Type::HealOverTime);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        const WorldInstance* world = DungeonManager::getWorld();
        const BossCamp* camp = world ? world->bossCamp() : nullptr;
        if (!camp)
            return;
        // The list may change while the heals are delivered.
        std::vector<TargetHandle> bosses;
        for (BossController* boss : camp->bosses()) {
            if (boss && boss->isAlive())
                bosses.emplace_back(boss);
        }
        for (const TargetHandle& boss : bosses)
            doActionOnSpecificIfValid(action, _stats, boss.get());
    }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _stats;
};

/// Heals itself.
class Boss35AbilityState final : public BossSkillState {
    int skillIndex() const override { return 3; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (!enteredWithoutSkill())
            _stats = createStatusStats(Type::HealOverTime);
    }
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnSelf(action, _stats); }
    void release() override {
        _stats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _stats;
};

/// Leaps onto the character farthest away, and strikes it.
class Boss61AbilityState final : public BossSkillState {
    int skillIndex() const override { return 3; }

    void onCreated() override {
        BossSkillState::onCreated();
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
        _stats = TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest());
        ITarget* found = _searchStrategy ? _searchStrategy->trySearchCombatTarget() : nullptr;
        snapTarget = found ? TargetHandle(found) : target;
    }
    void _updateInner(float deltaTime) override {
        BossSkillState::_updateInner(deltaTime);
        if (inState() && crossesNow(stateTimerFrame(), deltaTime, snapConfig.snapDelay * actionDelayScalar))
            snapToTargetUnitGrid(snapTarget.get(), snapConfig);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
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

/// Curses every living character of the formation.
class Boss62AbilityState_3 final : public BossSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        BossSkillState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, onFirstDoActionEvents);
    }

private:
    int skillIndex() const override { return 3; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        _stats = createStatusStats(Type::EvilCurse);
        for (const ActionEventHolderDelayed& action : onFirstDoActionEvents)
            doActionOnAttackTarget(action, _stats);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        if (!DungeonManager::instance())
            return;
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

    std::vector<ActionEventHolderDelayed> onFirstDoActionEvents;
    TargetingStatsPtr _stats;

    ENGINE_FIELDS(BossSkillState, onFirstDoActionEvents)
};

/// A blast that hurts one class more.
template <UnitClass bonusClass>
class ClassBonusBlastState : public BossSkillState {
    int skillIndex() const override { return 3; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        const std::array bonus{
            std::pair{bonusClass, Props::ensureGetFloat(properties(), "conditionalFinalDamageMultiplier", 0)}};
        const AttackRequest request =
            AttackRequest::createTargetClassAdditive(*unit, bonus,
                                                     {.damageMultiplier = Props::damageMultiplier(properties()),
                                                      .criticalChance = getCriticalChanceOnTarget(),
                                                      .vulnerableHitChance = {CombatEffectSystem::isAbleToVulnerableHit(
                                                          unit->context().random(), unit->stat())}});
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

class Boss96AbilityState final : public ClassBonusBlastState<UnitClass::Melee> {};
class Boss98AbilityState final : public ClassBonusBlastState<UnitClass::Tank> {};

/// A blast that finishes the poisoned, down to a single point of health.
class Boss117AbilityState_4 final : public BossHitCbAbilityAttackState {
    int skillIndex() const override { return 4; }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 360, Props::radius(properties()), unit->targetLayerMask());
    }
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        doActionOnPositionTarget(action, stats);
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (!hasFlag(response.combatResultType, ResultType::Hit))
            return;
        UnitController* victim = CombatUtil::findUnit(response.targetId);
        if (!victim || !victim->status().hasActiveTag(StatusEffect::Tag::Poison))
            return;
        const BigInt remaining = victim->stat().CurrentHealth().getValue() - BigInt(1);
        if (remaining.sign() <= 0)
            return;
        const auto blow = TargetingStats::createAttackStats(
            unit->targetId(), AttackRequest::createStatic(remaining, Type::Unknown, IgnoreType::MinDamage));
        doActionOnSpecificIfValid(onHitAction, blow, victim);
    }
};

} // namespace

void registerBossSkillComponents(Engine::ComponentRegistry& registry) {
    registerBossSkillPreviewStates(registry);
    registerStandardBossSkills(registry, std::make_index_sequence<standardBossSkills.size()>());
    registry.add<Boss22AbilityState, Boss63AbilityState, Boss122AbilityState, Boss123AbilityState>();
    registry.add<Boss26AbilityState, Boss35AbilityState, Boss61AbilityState, Boss62AbilityState_3, Boss96AbilityState,
                 Boss98AbilityState, Boss117AbilityState_4>();
    registerTutorialBossSkills(registry);
    registerChallengeBossSkills(registry);
    registerSideDungeonBossSkills(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
