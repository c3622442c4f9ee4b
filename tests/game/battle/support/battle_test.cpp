/*
 * Sets up a small logged-in game and drives its battle scene from outside. The constructor lays
 * down templates, tables and a saved formation, then gives the battle a recording presenter and
 * the test's own context, and `startStage` loads a stage and runs until the wanted state comes up.
 * When the battle asks a question, the presenter notes its name and returns a future, and the
 * answer methods resolve the promise behind it. Enemy numbers go in as table rows, so a test sets
 * them before it starts the stage.
 */
#include "game/battle/support/battle_test.h"

#include "core/futures/aggregate.h"
#include "framework/formation/formation_controller.h"
#include "framework/support/tables.h"
#include "game/battle/components.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/support/recording_presenter.h"
#include "game/battle/support/units_test.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/support/shipped_tables.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

// Stage 2 merges stage 1's row and changes the number alone, so an edit to the first reaches both.
// The stat rows that slime and ogre point to are not here: `setSlime` and `setBoss` add them.
constexpr const char* battleTables = R"yaml(
WorldInfo: [{worldId: meadow, templatePath: Worlds/world_1, cameraTemplatePath: Worlds/Camera}]
StageInfo:
  - &first
    worldId: meadow
    stage: 1
    enemyIds: [slime]
    bossPatternId: ogre
    bossCameraFocusTime: 0.5
    dropRewards: ["currency(softCurrency,10)"]
    clearRewards: ["currency(hardCurrency,30)"]
  - {<<: *first, stage: 2}
BossPatternInfo: [{key: ogre, displayEnemyId: ogre, enemies: ["ogre(0,-50)"], timeLimit: 20}]
EnemyInfo:
  - {enemyId: slime, type: Enemy, enemyStatId: slime, templatePath: Units/slime}
  - {enemyId: ogre, type: Boss, enemyStatId: ogre, templatePath: Units/ogre}
CurrencyInfo: [{templateId: softCurrency, useBigInt: true, iconName: icon_coin}, {templateId: hardCurrency}]
FormationSizeInfo:
  - {key: default, row: 3, column: 5, heroCount: 3, unlockInfo: [{capacity: 1, count: 15, heroCount: 3}]}
  - {key: meadow, row: 3, column: 5, heroCount: 3, unlockInfo: [{capacity: 1, count: 15, heroCount: 3}]}
FormationCapacityUnlockInfo:
  - {key: default, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3}, {capacity: 4}, {capacity: 5}, {capacity: 6}]}
)yaml";

void setEnemy(const std::string& id, int health, int attack, int unitCount) {
    addRows<EnemyStatInfo>({{.enemyStatId = id,
                             .health = health,
                             .attack = attack,
                             .accuracy = 100,
                             .attackSpeed = 100,
                             .moveSpeed = 8,
                             .attackRange = 2,
                             .unitCount = unitCount,
                             .scanAreaRadius = 40}});
}

} // namespace

// With `holdsPopups` the caller waits on a fresh promise until the test resolves `popup`;
// otherwise it gets a finished future and the battle goes straight on. Entry, boss and completion
// share that one promise, so answer a held popup before the next one opens.
Future<> RecordingPresenter::open(const std::string& name) {
    shown.push_back(name);
    return holdsPopups ? (popup = {}).future() : futures::success();
}

Future<LoseResponse> RecordingPresenter::inquireLose(CompleteStatus, const std::string&) {
    shown.push_back("lose");
    return (losePopup = {}).future();
}

void RecordingPresenter::abortLose() {
    // A question that is already answered keeps its answer, as a promise completes once.
    if (!losePopup.isCompleted())
        losePopup.reject(futures::abortedError());
}

Future<bool> RecordingPresenter::inquireSideDungeonVictory(const MissionInfo&, const SideDungeonInfo&,
                                                           const RewardData&) {
    shown.push_back("victory");
    return (victoryPopup = {}).future();
}

// Searches the whole history, which is not cleared between stages: a name shown in stage 1 still
// counts in stage 2.
bool RecordingPresenter::hasShown(const std::string& name) const {
    return std::find(shown.begin(), shown.end(), name) != shown.end();
}

BattleTest::BattleTest() : presenter(std::make_shared<RecordingPresenter>()) {
    registerBattleComponents(registry());
    addTemplate("Template/Units/knight", "{use: Parts/Hero, skeleton: hero_1002}");
    addTemplate("Template/Units/archer", "{use: Parts/Hero, skeleton: hero_1020}");
    addTemplate("Template/Units/pikemen", "{use: Parts/Soldier, skeleton: squad_13}");
    addTemplate("Template/Units/slime", "{use: Parts/Enemy, skeleton: enemy_slime}");
    addTemplate("Template/Units/ogre", "{use: Parts/Boss, skeleton: boss_1020}");
    installUnitTables();
    installTables(battleTables);
    setSlime(200, 5);
    setBoss(1500, 20);
    addSettings(
        {{"worldStartDuration", "1"}, {"enterStageForceLoadingTime", "0.25"}, {"loseStageForceDelayTime", "1"}});

    logIn();
    give({"character(knight,1)", "character(archer,1)", "character(pikemen,1)"});
    // Three rows of five make 15 cells, numbered 0 to 14, so the knight's cell 7 is the middle
    // one. The vector's size has to match the formation size in the tables.
    FormationRecord formation{std::vector<std::string>(15), 7};
    formation.characters[7] = "knight";
    formation.characters[5] = "archer";
    formation.characters[3] = "pikemen";
    // An empty refusal means that the save was accepted. It goes under 1 and "default", the pair
    // that `startStage` asks for.
    EXPECT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");

    // The presenter is in place before the scene loads, so nothing the scene shows can miss it.
    BattlePresenter::setActive(presenter);
    Engine::Scene::instance().load("Scenes/Battle");
    // The sinks go in as a plain pointer, and the fixture keeps their ownership.
    DungeonManager::ensureInstance().setContext(
        {EngineClock::instance(), UnscaledEngineClock::instance(), random, choices, sinks.get()});
}

BattleTest::~BattleTest() {
    // Runs while the presenter, sinks and choices still exist, since members are destroyed after
    // this body.
    DungeonGameplayUtil::cleanUp();
}

void BattleTest::startStage(int stage, bool skipToBossFight) {
    await(DungeonGameplayUtil::preloadAndStartWorld({"meadow", stage, "default", 1, skipToBossFight}));
    // The awaited call may finish before the fighting begins, hence the second wait. A skipped
    // stage is awaited in FightBoss, not in Battle.
    runUntilState(skipToBossFight ? WorldStateID::FightBoss : WorldStateID::Battle);
}

BossController& BattleTest::fightShippedBoss(const std::string& bossId) {
    // The copy keeps the ogre's `enemyStatId`, which is why numbers given to `setBoss` hold for
    // the shipped boss as well.
    EnemyInfo info = EnemyInfo::manager().at("ogre");
    info.enemyId = bossId;
    info.templatePath = "Units/" + bossId;
    addRows<EnemyInfo>({info});
    // The minions that its skills call, with their own templates and the slime's numbers.
    for (const EnemySkillInfo* row : EnemySkillInfo::manager().getEnemySkills(bossId)) {
        const std::string companionId = row->extraData.getString("spawnBossEnemyId", "");
        // A skill that calls no minion has no such entry and gets the empty default.
        if (companionId.empty())
            continue;
        EnemyInfo companion = EnemyInfo::manager().at("slime");
        companion.enemyId = companionId;
        // The copied slime row says Enemy, but these units come in on the boss's side.
        companion.type = EnemyType::BossEnemy;
        companion.templatePath = "Units/" + companionId;
        addRows<EnemyInfo>({companion});
    }
    // The key stays "ogre" because the stages refer to their pattern by it. The position is part
    // of the text: an id of "troll" would give "troll(0,-30)". The long limit keeps the clock from
    // ending the fight.
    addRows<BossPatternInfo>(
        {{.key = "ogre", .displayEnemyId = bossId, .enemies = {bossId + "(0,-30)"}, .timeLimit = 9999}});
    startStage(1, true);
    // The state can come up before the boss has spawned, and `front` needs a boss to return.
    runUntil([] { return !world().bossCamp()->bosses().empty(); });
    return *world().bossCamp()->bosses().front();
}

void BattleTest::runUntilState(WorldStateID state, double seconds) {
    // The world is tested first because `world()` dereferences it, and there may be none yet.
    runUntil([state] { return DungeonManager::getWorld() && world().isInState(state); }, seconds);
}

void BattleTest::runUntilShown(const std::string& popup, double seconds) {
    runUntil([&] { return presenter->hasShown(popup); }, seconds);
}

bool BattleTest::hasShown(const std::string& popup) const {
    return presenter->hasShown(popup);
}

void BattleTest::answerLose(LoseResponse response) {
    // Call it once "lose" has been shown: each question replaces the promise, so an answer given
    // earlier would go to the old one.
    presenter->losePopup.resolve(response);
}

void BattleTest::answerVictory(bool goOn) {
    presenter->victoryPopup.resolve(goOn);
}

void BattleTest::winAtOnce() {
    // Needs a boss already in the camp.
    world().bossCamp()->bosses().at(0)->forceDie();
    runUntilState(WorldStateID::Complete);
}

void BattleTest::setBoss(int health, int attack) {
    setEnemy("ogre", health, attack, 1);
}

void BattleTest::giveKnightAWideAbility() {
    CharacterSkillInfo ability{.characterId = "knight", .skillIdx = 3};
    // Stars 1 to 3 get equal numbers, so the knight's star makes no difference to a test.
    for (int star = 1; star <= 3; ++star) {
        ability.statInfos.add(
            star,
            {{.star = star,
              .extraData = {{"coolDown", "3"}, {"radius", "60"}, {"damageMultiplier", "0.01"}, {"duration", "0.5"}}}});
    }
    addRows<CharacterSkillInfo>({ability});
}

void BattleTest::setSlime(int health, int attack) {
    setEnemy("slime", health, attack, 3);
}

WorldInstance& BattleTest::world() {
    return *Engine::Handle(DungeonManager::getWorld());
}

std::vector<CharacterController*> BattleTest::characters() {
    return DungeonManager::getFormationCharacters();
}

void BattleTest::preloadEvent(const ActionEventHolder& holder) {
    // The handler puts its pending loads into this list, and waiting for all of them keeps an
    // event from being played half loaded.
    PreloadList loads;
    ActionEventHandler::active().preload(holder, loads, 1);
    await(futures::all(loads));
}

} // namespace Kelvo::Marchfall::Dungeon
