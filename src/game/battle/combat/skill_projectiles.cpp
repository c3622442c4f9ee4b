/*
 * Turns the launch parameters of a skill into its effect. The direct projectiles scale the record
 * and deliver it to the given target at once, while the area one strikes whatever its hitbox
 * covers, immediately or after a delay. The boss one looks up table rows and has the world's camp
 * spawn the enemy where the projectile stands. Each hands its parameters to the base class before
 * it acts, and a record of the wrong kind is logged and has no effect.
 */
#include "game/battle/combat/skill_projectiles.h"

#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "engine/content/content_check.h"
#include "engine/world/physics.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/units/unit_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/stats/unit_stat_component.h"

#include <boost/container/small_vector.hpp>
#include <boost/core/demangle.hpp>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using TargetingStatsExtension::deliver;
using TargetingStatsExtension::multiplied;

/// Null, with an error in the log, for a record of another kind.
template <class Kind>
std::shared_ptr<Kind> recordAs(const TargetingStatsPtr& record, const Projectile& projectile) {
    // The record itself must not be null, since the error message reads its dynamic type.
    auto typed = std::dynamic_pointer_cast<Kind>(record);
    if (!typed) {
        const TargetingStats& given = *record;
        logNewError<ArgumentException>(fmt::format("Invalid targeting stats type {} for {}",
                                                   boost::core::demangle(typeid(given).name()),
                                                   projectile.description()));
    }
    return typed;
}

template <class Record>
const Record* findRow(const std::string& id, std::string_view what) {
    const Record* row = Record::manager().tryGetValue(id);
    if (!row) {
        logNewError<KeyNotFoundException>(
            fmt::format("ProjectileStaticSpawnBossEnemy.setParameters: {} ID not found: {}", what, id));
    }
    return row;
}

} // namespace

void ProjectileImmediateDirectDamage::setParameters(const ActionEventParameters& parameters) {
    ProjectileImmediate::setParameters(parameters);
    deliver(multiplied(parameters.targetingStats, statMultiplier), parameters.target);
}

void ProjectileStaticDirectDamage::setParameters(const ActionEventParameters& parameters) {
    ProjectileStatic::setParameters(parameters);
    deliver(multiplied(parameters.targetingStats, statMultiplier), parameters.target);
}

void ProjectileStaticAreaDamage::onCreated() {
    ProjectileStatic::onCreated();
    // Looked up once and kept for later launches; the hitbox may sit on a child and may be
    // inactive.
    hitbox = getComponentInChildren<Hitbox>(Engine::Search::IncludeInactive);
}

void ProjectileStaticAreaDamage::checkContent(Engine::ContentCheck& check) const {
    ProjectileStatic::checkContent(check);
    if (!getComponentInChildren<Hitbox>(Engine::Search::IncludeInactive))
        check.fail("an area projectile needs a hitbox");
    // The strike has to come while the projectile still lives: with a timeToLive of 0.5, a delay
    // of 0.4 passes and one of 0.5 fails.
    if (takeEffectDelay >= timeToLive)
        check.fail("takeEffectDelay must be shorter than timeToLive");
}

void ProjectileStaticAreaDamage::setParameters(const ActionEventParameters& parameters) {
    if (!hitbox) {
        logNewError<ArgumentNullException>("ProjectileStaticAreaDamageBase.Awake: hitbox is null");
        return forceRecycle();
    }
    // The caller's parameters stay as they are; the base class and the strike both get the scaled
    // record.
    ActionEventParameters scaled = parameters;
    scaled.targetingStats = multiplied(parameters.targetingStats, statMultiplier);
    const auto area = recordAs<CustomAreaTargetingStats>(scaled.targetingStats, *this);
    // The cast has already logged the error, so the projectile only has to be given back.
    if (!area)
        return forceRecycle();

    ProjectileStatic::setParameters(scaled);
    if (approximately(takeEffectDelay, 0))
        return takeAreaEffect(*area);
    // The captured pointer keeps the scaled record alive until the strike, after the parameters
    // are gone.
    DungeonTime::dungeonScheduler().addTask(takeEffectDelay, launch.guard([this, area] { takeAreaEffect(*area); }));
}

void ProjectileStaticAreaDamage::clear() {
    // The delayed strike was guarded by this launch, so it is reset before the base clears the
    // projectile.
    launch.reset();
    ProjectileStatic::clear();
}

void ProjectileStaticAreaDamage::takeAreaEffect(const CustomAreaTargetingStats& areaStat) {
    hitbox->getContactsInArea(areaStat, contacts);
    // One hit may end the battle and recycle the others.
    boost::container::small_vector<TargetHandle, 32> covered;
    // Nobody is hit inside this loop. Targets are gathered first, so effects cannot disturb the
    // contact list while it is being walked. The sender is left out of its own area.
    for (const Engine::Collider* collider : contacts) {
        auto* unit = collider->getComponent<UnitController>();
        if (unit && unit->matchClassFilter(areaStat.unitFilter) && unit->targetId() != areaStat.info.senderId)
            covered.emplace_back(unit);
    }

    // A copy of the base part alone: the area's own fields are not passed on, and the outcome of a
    // critical roll can be written into it.
    TargetingStats strike = areaStat;
    Random& random = DungeonManager::context().random();
    for (const TargetHandle& handle : covered) {
        ITarget* unit = handle.getValid();
        if (!unit)
            continue;
        if (areaStat.attackRequest) {
            const float resist = unit->getStat()->CriticalResist.finalValue();
            // Every living target gets its own roll against its own resistance. The chance is read
            // from areaStat because strike still holds the outcome for the previous target.
            strike.attackRequest->criticalChance = areaStat.attackRequest->criticalChance.canSuccess(random, resist)
                                                       ? CriticalChance::Success
                                                       : CriticalChance::Fail;
        }
        unit->takeEffect(strike);
    }
}

void ProjectileSpawnBossEnemy::setParameters(const ActionEventParameters& parameters) {
    ProjectileImmediate::setParameters(parameters);
    const auto summons = recordAs<SpawnBossEnemyTargetingStats>(parameters.targetingStats, *this);
    // Each lookup runs only if the one before succeeded, so a failure is logged once, and testing
    // stats below also vouches for summons and enemy.
    const auto* enemy = summons ? findRow<EnemyInfo>(summons->bossEnemyId, "Boss enemy") : nullptr;
    const auto* stats = enemy ? findRow<EnemyStatInfo>(enemy->enemyStatId, "Enemy stat") : nullptr;
    const WorldInstance* world = DungeonManager::getWorld();
    if (!stats || !world || !world->bossCamp())
        return;
    world->bossCamp()->spawnBoss(*enemy, EnemyStat::getBossEnemyStat(world->currentStage().stageInfo(), *stats),
                                 transform().position());
}

} // namespace Kelvo::Marchfall::Dungeon
