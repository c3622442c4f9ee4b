/*
 * Puts units on a field without a world, so that tests can fight single characters and enemies.
 * The constructor fills the tables and templates, logs in, and then hands the field its context,
 * grid and battle clock. After that, `field` builds a formation of characters, while `spawnEnemy`
 * and `spawnBoss` take opponents from template pools. Tables and templates have to be in place
 * before these calls, because pools and stats are made from them.
 */
#include "game/battle/support/units_test.h"

#include "core/futures/future.h"
#include "framework/support/tables.h"
#include "game/battle/components.h"
#include "game/battle/effects/layers.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/enemy_info.h"
#include "game/info/formation_info.h"
#include "game/info/squad_info.h"
#include "game/info/support/shipped_tables.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

// The three opponents share the stat row `plain` and differ in `type`, which `statOf` passes on
// with the row. Each `templatePath` has to stay "Units/" plus the id, since `preloadUnit` builds
// its pool key that way.
constexpr const char* opponents = R"yaml(
EnemyStatInfo:
  - {enemyStatId: plain, health: 1000, attack: 50, accuracy: 100, attackSpeed: 100, moveSpeed: 6, attackRange: 2,
     criticalDamageMultiplier: 2, unitCount: 3, scanAreaRadius: 15}
EnemyInfo:
  - {enemyId: slime, type: Enemy, enemyStatId: plain, templatePath: Units/slime}
  - {enemyId: ogre, type: Boss, enemyStatId: plain, templatePath: Units/ogre}
  - {enemyId: imp, type: BossEnemy, enemyStatId: plain, templatePath: Units/imp}
)yaml";

constexpr UnitFormationSettings formationSettings{.formationSpacing = {9, 8},
                                                  .formationActivityAreaRadius = 42,
                                                  .characterOutsideActivityAreaDurationLimit = 2,
                                                  .formationSafeAreaRadius = 24,
                                                  .petSpacing = {-6, 3},
                                                  .petSafeAreaRadius = 8,
                                                  .petSkillSafeAreaDeltaRadius = 12,
                                                  .petSmoothFactor = 3};

// Joins three sources: the stage, the stat row named by the enemy's `enemyStatId`, and the enemy's
// type.
EnemyStat statOf(const StageInfo& stage, const EnemyInfo& info) {
    return EnemyStat::get(stage, EnemyStatInfo::manager().at(info.enemyStatId), info.type);
}

} // namespace

void installUnitTables() {
    installTables(opponents);
    CharacterSquadFormationInfo block{.type = "block", .rowCount = 2, .columnCount = 3, .unitSpacing = {3, 3}};
    // Slots fill the block pair by pair: index 0 gives {0, 0}, 1 gives {0, 1}, 2 gives {1, 0} and
    // 5 gives {2, 1}. The first number stays below the 3 columns and the second below the 2 rows.
    for (int index = 0; index < 6; ++index)
        block.slotInfos.push_back({index, {index / 2, index % 2}});
    addRows<CharacterSquadFormationInfo>({block});

    for (const char* id : {"knight", "archer", "pikemen"}) {
        // A copy of the sample row is changed and added again, so whatever is not set here keeps
        // its sample value. The ids must already be in the sample tables.
        CharacterInfo info = CharacterInfo::manager().at(id);
        info.templatePath = std::string("Units/") + id;
        info.squadFormationType = "block";
        addRows<CharacterInfo>({info});

        CharacterSkillInfo normalAttack{.characterId = id, .skillIdx = 1};
        // Stars 1 to 3 each get an entry that sets nothing but the star.
        for (int star = 1; star <= 3; ++star)
            normalAttack.statInfos.add(star, {{.star = star}});
        addRows<CharacterSkillInfo>({normalAttack});
    }
    addSettings({{"combatScanYOverXRatio", "0.7"},
                 {"unitStartRandomDelay", "0.2"},
                 {"worldStartDuration", "0.5"},
                 {"dungeonLowFpsAnimMaxUpdateCountPerFrame", "3"}});
}

UnitsTest::UnitsTest() : UnitsTest(sampleFormationSettings()) {}

UnitsTest::UnitsTest(const UnitFormationSettings& settings) : formation(settings) {
    installUnitTables();
    registerBattleComponents(registry());
    setUnitTemplate("knight", "{use: Parts/Hero, skeleton: hero_1002}");
    setUnitTemplate("archer", "{use: Parts/Hero, skeleton: hero_1020}");
    setUnitTemplate("pikemen", "{use: Parts/Soldier, skeleton: squad_13}");
    setUnitTemplate("slime", "{use: Parts/Enemy, skeleton: enemy_slime}");
    setUnitTemplate("ogre", "{use: Parts/Boss, skeleton: boss_1020}");
    setUnitTemplate("imp", "{use: Parts/Boss, skeleton: enemy_slime, radius: 2, middle: 2, top: 6, barWidth: 3.5}");

    logIn();
    // Units read these very objects later, not a snapshot: a change made through `choose` reaches
    // characters that are already fielded. `random`, `choices` and `sinks` therefore have to live
    // as long as the field is used.
    DungeonManager::setOpenFieldContext(
        {EngineClock::instance(), UnscaledEngineClock::instance(), random, choices, sinks.get()});
    WorldGrid::initialize(3, 3);
    DungeonTime::enable();
}

UnitFormationSettings UnitsTest::sampleFormationSettings() {
    return formationSettings;
}

UnitsTest::~UnitsTest() {
    // The body of a destructor runs before members and base classes are destroyed, so the units
    // are let go while the context's objects still exist.
    formation.clear();
}

void UnitsTest::preloadUnit(const std::string& id) {
    // An existing pool is kept, which is why a template set after the first spawn of its unit has
    // no effect. Awaiting the load lets the callers take an instance right away.
    if (!TemplatePoolManager::instance().tryGetPool("Units/" + id))
        await(preloadPool<UnitController>(TemplatePoolManager::instance(), "Units/" + id, 1));
}

void UnitsTest::field(const std::vector<std::string>& characterIds, int leaderIndex,
                      std::vector<StringPair> bonusModifiers) {
    UnitFormationController::CharacterItems items;
    for (const std::string& id : characterIds) {
        if (!id.empty()) {
            preloadUnit(id);
            if (!gallery().isCharacterUnlocked(id))
                give({"character(" + id + ")"});
        }
        // An empty id still adds an item, so the later ones keep their slot: {"", "archer"} puts
        // the archer in slot 1.
        items.push_back(gallery().tryGetCharacter(id));
    }
    // Characters aim at the enemy layer, while the spawned opponents are given the player layer.
    formation.initializeTest(items, FormationSizeInfo::manager().at(), leaderIndex, {}, Layers::enemyMask,
                             std::move(bonusModifiers), {});
    formation.reset();
    formation.start();
    formation.moveToAveragePosition();
}

EnemyController& UnitsTest::spawnEnemy(Engine::Vec2 position, const std::string& id) {
    preloadUnit(id);
    const EnemyInfo& info = EnemyInfo::manager().at(id);
    const EnemyStat stat = statOf(stage, info);
    auto& enemy = TemplatePoolManager::instance().getTemplateInstance<EnemyController>(info.templatePath);
    // The unit gets its stats and position while it is being set up, and only then is it activated
    // and started.
    enemy.initialize(id, info.class_, position, stat, position, 10, stat.scanAreaRadius, Layers::playerMask);
    enemy.sceneObject().setActive(true);
    enemy.startUnit();
    return enemy;
}

BossController& UnitsTest::spawnBoss(Engine::Vec2 position, const std::string& id) {
    preloadUnit(id);
    const EnemyInfo& info = EnemyInfo::manager().at(id);
    auto& boss = TemplatePoolManager::instance().getTemplateInstance<BossController>(info.templatePath);
    boss.initialize(id, info.type, info.class_, position, statOf(stage, info), Layers::playerMask);
    boss.sceneObject().setActive(true);
    boss.startUnit();
    return boss;
}

void UnitsTest::hurt(UnitController& unit, const BigInt& amount) {
    // The amount skips the damage calculation, so exactly that much is lost: 300 from a knight at
    // 1000 leaves 700. `kill` relies on this when it passes the maximum health.
    unit.takeEffect(*TargetingStats::createAttackStats(
        -1, AttackRequest::createStatic(amount, StatusEffect::Type::Unknown, IgnoreType::DamageCalculation)));
}

} // namespace Kelvo::Marchfall::Dungeon
