/*
 * Readies a pooled boss or minion for battle, finds its targets and starts its skills. Strategies
 * and passives are gathered on creation, while the skill list is rebuilt at each initialization,
 * because a pooled instance can return as a different enemy. Casting, searching and a death with
 * passives all work by requesting a state, so the state classes carry out what is decided here.
 */
#include "game/battle/enemies/boss_controller.h"

#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/skills/passive_skill.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

void BossController::onCreated() {
    UnitController::onCreated();
    passiveSkills = getComponentsInChildren<Passive::BossPassiveSkill>();
    searchStrategy = SearchStrategy::Factory::create(searchStrategyType, *this);
    fallbackStrategy = SearchStrategy::Factory::create(fallbackStrategyType, *this);
}

void BossController::initialize(const std::string& enemyId, EnemyType enemyType, EnemyClass enemyClass,
                                Engine::Vec2 initialPosition, const EnemyStat& enemyStat, int targetLayerMask) {
    enemyType_ = enemyType;
    abilities.clear();
    for (const EnemySkillInfo* skill : EnemySkillInfo::manager().getEnemySkills(enemyId)) {
        // Skills that are not abilities get no entry, so they are never cast from here and report
        // a cooldown of 0. Those added start at 0 too.
        if (skill->isAbility())
            abilities.push_back({skill->skillIdx});
    }
    enlist(enemyId, enemyClass, initialPosition, targetLayerMask);
    for (Passive::BossPassiveSkill* passive : passiveSkills)
        passive->setUnit(*this);
    UnitController::initialize(enemyStat.getBaseStat(1));
}

void BossController::onUpdate(float deltaTime) {
    // A status that stops ability cooldowns (a silence) holds every skill's count where it is.
    if (stat().banAbilityCooldownCount > 0)
        return;
    // Clamped so that a ready skill reads exactly 0: with 0.1 left and a step of 0.25 it becomes
    // 0, not -0.15.
    for (Ability& ability : abilities)
        ability.cooldown = std::max(ability.cooldown - deltaTime, 0.f);
}

// A banned death changes nothing. With an `OnDead` passive, `forceDie` waits until the die state
// has run its length; without one it happens within this call.
void BossController::die() {
    if (isDeathBanned())
        return;
    if (hasPassiveEvent(UnitPassiveEvent::Type::OnDead))
        stateMachine().forceGoToState(BossStateId::Die); // which decides, at its end, whether the death is final
    else
        forceDie();
}

void BossController::executePassive() {
    for (Passive::BossPassiveSkill* passive : passiveSkills)
        passive->execute();
}

void BossController::startSearchingTarget() {
    stateMachine().forceGoToState(BossStateId::SearchTarget);
}

// The fallback is asked only when the main strategy finds nothing. Both are built in `onCreated`,
// which must have run before.
ITarget* BossController::trySearchCombatTarget() {
    ITarget* target = searchStrategy->trySearchCombatTarget();
    return target ? target : fallbackStrategy->trySearchCombatTarget();
}

bool BossController::tryCastAnySkill(ITarget& target) {
    using namespace BossStateIdHelper;
    // A skill under way, telegraph included, is not interrupted by another.
    if (isInStateWhere(isSkillStateId))
        return false;
    const CombatStateParam fight{&target};
    const auto tryState = [&](BossStateId id) { return fight.tryEnter(stateMachine(), id); };
    // Skill 1 tries states 21, 31 and 41 in turn, so one without a telegraph goes straight to its
    // action. The first state entered ends the search, which gives earlier abilities precedence.
    return std::ranges::any_of(abilities, [&](const Ability& ability) {
        return tryState(getBossPreviewStartStateId(ability.skillIndex)) ||
               tryState(getBossSkillPreviewStateId(ability.skillIndex)) ||
               tryState(getBossSkillStateId(ability.skillIndex));
    });
}

float BossController::skillCooldown(int skillIndex) const {
    // An index with no ability counts as ready, since it yields 0.
    const auto ability = std::ranges::find(abilities, skillIndex, &Ability::skillIndex);
    return ability == abilities.end() ? 0 : ability->cooldown;
}

void BossController::startSkillCooldown(int skillIndex, float cooldown) {
    if (const auto ability = std::ranges::find(abilities, skillIndex, &Ability::skillIndex); ability != abilities.end())
        ability->cooldown = cooldown;
}

} // namespace Kelvo::Marchfall::Dungeon
