/*
 * Plays out fights against ordinary enemies and bosses, from single units to camps that spawn,
 * count and refill them. Ordinary camps are advanced by calling update by hand, which keeps their
 * respawn clock apart from the frames in which units fight and die. Several boss tests share a
 * pattern of an ogre between two imps and follow who may be targeted and whose death counts
 * towards winning; the last ones check how skills, strikes and turning follow each other.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/seq.h"
#include "engine/scene/component_class.h"
#include "framework/support/tables.h"
#include "game/battle/effects/effect_visuals.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/support/units_test.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "runtime/pooling/pool_preload.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// A skill that only starts its cooldown.
class RoarState final : public BossAttackActionState {
    BossStateId state() const override { return BossStateIdHelper::getBossSkillStateId(index); }
    int skillIndex() const override { return index; }
    bool _isReady(const std::any&) override { return !unit->isSkillInCooldown(index); }
    void _onEnterInner(BossStateId prevState, const std::any& param) override {
        BossAttackActionState::_onEnterInner(prevState, param);
        // Started on entering, so the skill is not ready again until its cooldown of 5 has passed
        // and the other one gets its turn.
        unit->startSkillCooldown(index, 5);
    }
    void _doAction(const ActionEventHolderDelayed&) override {}

    int index = 0;

    // Makes index settable from a template, which lets one class stand for several skills, as in
    // RoarState: {index: 3}.
    ENGINE_FIELDS(BossAttackActionState, index)
};

class OpponentsTest : public UnitsTest {
protected:
    OpponentsTest() {
        choose([](auto& choices) { choices.autoCombat = false; });
    }

    BossCamp& spawnPattern(BossPatternInfo pattern) {
        preloadUnit("ogre");
        preloadUnit("imp");
        auto& camp = *instantiate("{pos: [100, 0], BossCamp: {}}").getComponent<BossCamp>();
        // The order here is the order in camp.bosses(), so 0 and 2 are the imps and 1 is the ogre.
        // The numbers in brackets are offsets from the camp at x 100, so the first imp stands at
        // 102.
        pattern.enemies = {"imp(2,0)", "ogre", "imp(-2, 1)"};
        pattern.readSpawns();
        camp.spawn(stage, pattern);
        return camp;
    }
};

TEST_F(OpponentsTest, AnEnemyFightsWhomItSeesAndWalksHomeAfterwards) {
    field({"knight"});
    EnemyController& slime = spawnEnemy({40, 0});
    runSeconds(3);
    EXPECT_FALSE(slime.isInCombat());

    slime.startCombat(character(0), true);
    runUntil([&] { return health(character(0)) < 1000; });
    kill(character(0));
    runUntil([&] { return slime.stateMachine().isInState(EnemyStateId::BackToPatrolAreaMove); });
    runUntil([&] { return slime.stateMachine().isInState(EnemyStateId::Patrol); });
    EXPECT_NEAR(slime.position().x, 40, 0.3);
}

TEST_F(OpponentsTest, ACampRefillsAfterItsDelayCountedFromTheFirstLoss) {
    preloadUnit("slime");
    auto& camp = *instantiate("{pos: [50, 0], EnemyCamp: {respawnCooldown: 4}}").getComponent<EnemyCamp>();
    int spawned = 0;
    int died = 0;
    camp.initialize(stage, {-20, -20, 40, 40});
    camp.onEnemySpawnEvent().AddListener(this, [&](EnemyController*) { ++spawned; });
    camp.onEnemyDieEvent().AddListener(this, [&](EnemyController*) { ++died; });
    camp.update(0);
    ASSERT_EQ(spawned, 3);
    // The camp stands at 50, outside the area that runs from -20 to 20, so its enemy is brought
    // back to the edge at 20.
    EXPECT_EQ(camp.enemies()[0]->position().x, 20);

    kill(*camp.enemies()[0]);
    kill(*camp.enemies()[1]);
    EXPECT_EQ(died, 2);
    // However long, this update right after the deaths does not pay off the delay. Only the later
    // 3.9 and 0.2, together 4.1, pass the four seconds, and then both lost enemies return at once,
    // making 3 + 2 spawned.
    camp.update(100);
    runSeconds(1.5);
    camp.update(3.9f);
    EXPECT_EQ(camp.enemies().size(), 1);
    camp.update(0.2f);
    EXPECT_EQ(spawned, 5);

    const EnemyController& last = *camp.enemies().back();
    camp.clear();
    EXPECT_TRUE(last.inPool());
    EXPECT_FALSE(camp.isAnyEnemyAlive());
}

TEST_F(OpponentsTest, AFrameLongerThanTheRespawnDelayKeepsWhatIsLeftOfIt) {
    preloadUnit("slime");
    auto& camp = *instantiate("{pos: [50, 0], EnemyCamp: {respawnCooldown: 4}}").getComponent<EnemyCamp>();
    camp.initialize(stage, {-20, -20, 40, 40});
    camp.update(0);
    const auto loseOne = [&] {
        // The dead enemy leaves the list only some time after dying, hence the run of 1.5 seconds.
        // A failed ASSERT in here ends just the lambda, and the test goes on.
        kill(*camp.enemies()[0]);
        runSeconds(1.5);
        ASSERT_EQ(camp.enemies().size(), 2);
    };

    loseOne();
    camp.update(10); // the four seconds that were left, a whole delay, and two seconds of the next
    EXPECT_EQ(camp.enemies().size(), 3);
    loseOne();
    // Two of the four seconds are left over from the long frame, so 1.9 is not enough and 2.1 is.
    camp.update(1.9f);
    EXPECT_EQ(camp.enemies().size(), 2);
    camp.update(0.2f);
    EXPECT_EQ(camp.enemies().size(), 3);
}

TEST_F(OpponentsTest, MinionsTakeTheNormalFactorsAndAreShelteredWhileTheBossLives) {
    stage.healthMultiplier = 2;
    stage.bossHealthMultiplier = 30;
    BossCamp& camp = spawnPattern({.forceTargetBoss = true});
    BossController& imp = *camp.bosses()[0];
    BossController& ogre = *camp.bosses()[1];
    EXPECT_EQ(imp.position(), Engine::Vec2(102, 0));
    EXPECT_EQ(health(imp), 2000);
    EXPECT_EQ(health(ogre), 30000);
    EXPECT_EQ(camp.displayBoss().getValue(), &ogre);
    EXPECT_FALSE(isCombatTargetValid(&imp));

    // The slight wound singles out the third unit: once the ogre is dead it is displayed rather
    // than the untouched imp.
    hurt(*camp.bosses()[2], 1);
    kill(ogre);
    EXPECT_TRUE(isCombatTargetValid(&imp));
    EXPECT_EQ(camp.displayBoss().getValue(), camp.bosses()[2]);
    EXPECT_EQ(camp.requiredBossCountSeq()->content(), 2);

    camp.clear();
    EXPECT_TRUE(imp.inPool());
    EXPECT_FALSE(camp.isActive());
}

TEST_F(OpponentsTest, TheDeathOfASummonedUnitWinsNothing) {
    BossCamp& camp = spawnPattern({.requireBossDefeatOnly = true});
    int died = 0;
    camp.onBossDieEvent().AddListener(this, [&](BossController*) { ++died; });
    const EnemyStat stat = EnemyStat::getBossEnemyStat(stage, EnemyStatInfo::manager().at("plain"));
    // The summoned ogre's death raises the same event as any other, but the required count stays
    // at 1 until the ogre of the pattern falls.
    kill(camp.spawnBoss(EnemyInfo::manager().at("ogre"), stat, {}));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(camp.requiredBossCountSeq()->content(), 1);
    kill(*camp.bosses()[1]);
    EXPECT_EQ(camp.requiredBossCountSeq()->content(), 0);
}

TEST_F(OpponentsTest, ABossThatRevivesIsCountedDeadOnlyTheSecondTime) {
    BossCamp& camp = spawnPattern({.requireBossDefeatOnly = true});
    BossController& ogre = *camp.bosses()[1];
    // Fires once: the first death is answered with 500 health and the Revive state, so the boss
    // still counts. By the second kill it is spent, and the count drops to 0.
    ogre.assignPassiveEvent(std::make_shared<UnitPassiveEventNoParam>(
        UnitPassiveEvent::Type::OnDead, UnitPassiveEvent::TriggerMode::Once, [&](UnitController&) {
            ogre.stat().increaseCurrentHealth(500);
            ogre.stateMachine().forceGoToState(BossStateId::Revive);
        }));
    kill(ogre);
    runSeconds(4);
    EXPECT_EQ(health(ogre), 500);
    EXPECT_EQ(camp.getBossCount(EnemyType::Boss), 1);
    kill(ogre);
    EXPECT_EQ(camp.getBossCount(EnemyType::Boss), 0);
}

TEST_F(OpponentsTest, ABossCastsItsReadySkillsInTableOrderAndStrikesInBetween) {
    registry().add<RoarState>();
    // The table lists skill 5 before 3 while the template lists 3 before 5, so casting 45 first
    // shows that the table decides. The ids seen here are the skill index plus 40.
    addRows<EnemySkillInfo>({{.enemyId = "ogre", .skillIdx = 5}, {.enemyId = "ogre", .skillIdx = 3}});
    setUnitTemplate("ogre", "use: Parts/Boss\nskeleton: boss_1020\nRoarState: {index: 3}\nRoarState#2: {index: 5}");
    field({"knight"});
    BossController& ogre = spawnBoss({20, 0});
    std::vector<int> cast;
    const Registration watch =
        ogre.stateMachine().onAfterStateChangeFromTo().subscribe([&](BossStateId, BossStateId next) {
            if (isSkillStateId(next))
                cast.push_back(static_cast<int>(next));
        });
    runUntil([&] { return cast.size() == 4; });
    EXPECT_EQ(cast, std::vector({45, 43, 45, 43}));
    // The roars do no damage themselves, so the loss of health comes from strikes between them.
    EXPECT_LT(health(character(0)), 1000);
}

TEST_F(OpponentsTest, ABossPlaysWhatIsDueBeforeItTurnsToItsTarget) {
    addTemplate("Template/Spark", "TimedActionEventVisual: {duration: 0.5}");
    await(preloadPool<ActionEventVisual>(TemplatePoolManager::instance(), "Spark", 1));
    setUnitTemplate("ogre", R"(
use: Parts/Boss
skeleton: boss_1020
BossCombatIdleState:
  {animationName: CombatIdle, completeMode: Loop, actions: [{eventType: SpawnEffect, stringData: Spark, offset: [3, 0]}]})");
    field({"knight"});
    BossController& ogre = spawnBoss({20, 0});
    runSeconds(0.5);

    // Facing away from the knight, who stands to its left, it is sent to wait beside him. What falls due in that
    // tick is played as it faces, and only then does it turn.
    ogre.updateHorizontalFacing(HorizontalFacingDirection::Right);
    // Taken before the tick, while the ogre still faces right. Had it turned first, the spark
    // would appear 6 units away on its other side.
    const float ahead = ogre.position().x + (ogre.isHorizontalFacingFlipped() ? -3.f : 3.f);
    ogre.stateMachine().forceGoToState(BossStateId::CombatIdle, CombatStateParam{&character(0)});
    runFrames();
    std::vector<float> sparks;
    for (const Engine::SceneObject* root : Engine::Scene::instance().roots()) {
        if (root->activeInHierarchy() && root->getComponent<ActionEventVisual>())
            sparks.push_back(root->getComponent<ActionEventVisual>()->transform().position().x);
    }
    EXPECT_EQ(sparks, std::vector({ahead}));
    EXPECT_EQ(ogre.currentHorizontalFacingDirection(), HorizontalFacingDirection::Left);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
