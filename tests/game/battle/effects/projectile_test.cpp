/*
 * Launches projectiles described in YAML at a dummy target and watches what they hit, which
 * effects they spawn and when they disappear. Each launch loads the template, preloads whatever
 * its events need, waits for that and only then acts, and the tests then advance frames and count
 * active objects in the scene. The later tests turn to the spawned effects, their visibility and
 * duration, and to helpers that resize colliders on battle time.
 */
#include "game/battle/effects/projectile.h"

#include "core/futures/aggregate.h"
#include "engine/content/resources.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/physics.h"
#include "framework/options/options_controller.h"
#include "game/battle/components.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/effect_visuals.h"
#include "game/battle/effects/preload_list.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;

struct Dummy final : ITarget {
    int targetId() const override { return id; }
    bool isValid() const override { return isAlive; }
    Vec2 targetingPosition() const override { return position; }
    float targetingSize() const override { return 1; }
    HorizontalFacingDirection currentHorizontalFacingDirection() const override { return {}; }
    float getTargetingSizeInDirection(Vec2) const override { return 1; }
    void setPositionClamped(Vec2 value) override { position = value; }
    Vec2 getRefPoint(const std::string&) const override { return position; }
    void takeEffect(const TargetingStats& stats) override {
        // One entry per hit, holding the final damage factor, so a test can check both how often
        // and how strongly the dummy was struck.
        factorsTaken.push_back(stats.attackRequest->multipliers.finalValue.finalValue());
    }

    int id = 1;
    bool isAlive = true;
    Vec2 position{10, 0};
    std::vector<float> factorsTaken;
};

class ProjectileTest : public RuntimeTest {
protected:
    ProjectileTest() {
        registerBattleComponents(registry());
        addTemplate("Template/Spark", "TimedActionEventVisual: {duration: 0.5}");
        DungeonTime::enable();
    }

    /// Preloads the projectile, and launches it from the origin at the dummy. Answers how many loads it took.
    std::size_t launch(const std::string& yaml, float rotation = 0) {
        addTemplate("Template/Shot", yaml);
        ActionEventHolder holder;
        holder.template_ = Engine::Resources::instance().loadTemplate("Template/Shot").getComponent<ActionEvent>();
        holder.rotation = rotation;
        PreloadList loads;
        ActionEventHandler::active().preload(holder, loads, 1);
        // The loads must be complete before doAction, which may spawn the effects at once.
        await(futures::all(loads));
        ActionEventHandler::active().doAction(holder, {.targetingStats = attack, .target = dummy.get()});
        return loads.size();
    }

    template <class T>
    static std::vector<T*> active() {
        std::vector<T*> found;
        // Looks only at the scene's roots, not at their children, and skips inactive ones, so an
        // object that was switched off no longer counts.
        for (const Engine::SceneObject* root : Engine::Scene::instance().roots()) {
            if (root->activeInHierarchy() && root->getComponent<T>())
                found.push_back(root->getComponent<T>());
        }
        return found;
    }

    // Reaching the target and expiring both spawn a Spark, so the number of sparks shows whether
    // one of them, both or neither took place.
    static constexpr const char* arrow = R"(
ProjectileFollowDirectDamage:
  speed: 20
  destroyCondition: OnReached
  statMultiplier: {damageMultiplier: 2}
  onReachedActions: [{eventType: SpawnEffect, stringData: Spark}]
  onExpireEvents: [{eventType: SpawnEffect, stringData: Spark}])";

    std::shared_ptr<Dummy> dummy = std::make_shared<Dummy>();
    TargetingStatsPtr attack = TargetingStats::createAttackStats(-1, AttackRequest::createStatic(5, {}, {}));
};

TEST_F(ProjectileTest, AHomingShotFollowsHitsOnceWithAScaledCopyAndShowsItsEffect) {
    launch(arrow);
    // The target moves after the launch, so the shot has to steer: 12 units at speed 20 take about
    // 0.6 seconds.
    dummy->position = {0, 12};
    runUntil([&] { return active<Projectile>().empty(); }, 1);
    EXPECT_EQ(dummy->factorsTaken, std::vector{2.f});
    // The factor of 2 went into the copy that hit, and the shared attack keeps its 1 for other
    // uses.
    EXPECT_EQ(attack->attackRequest->multipliers.finalValue.finalValue(), 1);
    ASSERT_EQ(active<ActionEventVisual>().size(), 1u);
    EXPECT_LT(glm::distance(active<ActionEventVisual>()[0]->transform().position(), dummy->position), 0.1f);
    runSeconds(0.6);
    EXPECT_TRUE(active<ActionEventVisual>().empty());
}

TEST_F(ProjectileTest, ItsPreloadReachesTheEffectsOfTheShotsItSpawnsAndLoadsEachShotOnce) {
    addTemplate("Template/Ember", "TimedActionEventVisual: {duration: 0.5}");
    addTemplate("Template/Splinter",
                "ProjectileImmediate: {onSpawnEvents: [{eventType: SpawnEffect, stringData: Ember}]}");
    // Ember is named only inside Splinter, so preloading must follow the shot to its splinters and
    // on to their effects. Both actions use the same splinter, which gives one load but two
    // embers.
    const std::size_t loads = launch(R"(
ProjectileFollowDirectDamage:
  speed: 20
  destroyCondition: OnReached
  onReachedActions:
    - {eventType: SpawnInstance, template: "@Template/Splinter"}
    - {eventType: SpawnInstance, template: "@Template/Splinter"})");
    EXPECT_EQ(loads, 1u);
    runUntil([&] { return active<ActionEventVisual>().size() == 2; }, 2);
}

TEST_F(ProjectileTest, ATargetThatWasReissuedInFlightIsNotHit) {
    launch(arrow);
    runFrames(5);
    // Five frames at speed 20 cover under 2 of the 10 units, so the shot is still flying when the
    // id changes. The dummy stays valid, so the id alone decides that it is spared.
    dummy->id = 2;
    runUntil([&] { return active<Projectile>().empty(); }, 1);
    EXPECT_TRUE(dummy->factorsTaken.empty());
}

TEST_F(ProjectileTest, APauseRemovesItWithoutItsExpiry) {
    launch(arrow);
    DungeonTime::pause(true);
    runFrames();
    EXPECT_TRUE(active<Projectile>().empty());
    // An expiry would have left a Spark here through onExpireEvents.
    EXPECT_TRUE(active<ActionEventVisual>().empty());
}

TEST_F(ProjectileTest, ItLooksAtItsTargetAndStaysUpright) {
    dummy->position = {0, 5};
    launch("ProjectileStatic: {lookAtTarget: SpawnOnly, flipHorizontalOnLookAt: true}", 30);
    const Engine::Transform& shot = active<Projectile>().at(0)->transform();
    // The target straight above gives 90 degrees, to which the launch rotation of 30 is added. At
    // 120 the shot points left, so its y scale is mirrored to keep it from lying upside down.
    EXPECT_NEAR(shot.localRotation(), 120, 0.01);
    EXPECT_EQ(shot.localScale().y, -1);
}

TEST_F(ProjectileTest, AnImmediateOneLastsUntilItsLastEvent) {
    launch(R"(
ProjectileImmediate:
  onSpawnEvents:
    - {eventType: SpawnTargetEffect, stringData: Spark, delay: 0.3}
    - {eventType: SpawnEffect, stringData: Spark})");
    runSeconds(0.2);
    EXPECT_EQ(active<ActionEventVisual>().size(), 1u);
    // At 0.35 seconds the delayed spark has joined the first, which lasts 0.5, and with no event
    // left the projectile is gone.
    runSeconds(0.15);
    EXPECT_EQ(active<ActionEventVisual>().size(), 2u);
    EXPECT_TRUE(active<Projectile>().empty());
}

TEST_F(ProjectileTest, ACloneKeepsTheKindAndShapeOfItsRecord) {
    const PreviewSectorAreaTargetingStats warning(SectorAreaTargetingStats(*attack, 90, 3, 4, UnitClass::ALL), 1.5f);
    // The cast succeeds only if the clone is itself a preview record and not merely one of its
    // bases.
    const auto copy = std::dynamic_pointer_cast<PreviewSectorAreaTargetingStats>(warning.cloneCritical(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getScalarFromReference({2, 2}), Vec2(3, 3));
    EXPECT_EQ(copy->previewDuration(), 1.5f);
    EXPECT_TRUE(copy->attackRequest->criticalChance.isSuccess());
    EXPECT_TRUE(warning.attackRequest->criticalChance.isFail());
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::Dungeon {
namespace {

TEST_F(ProjectileTest, AnEffectSpawnedWhileCombatEffectsAreOffIsHiddenAndStillPlaysOut) {
    addTemplate("Template/Glow", "TimedActionEventVisual: {duration: 0.2}\nParticleEmitter: {}");
    const char* glow = "ProjectileImmediate: {onSpawnEvents: [{eventType: SpawnEffect, stringData: Glow}]}";
    OptionsController::instance().setShowCombatEffect(false);
    launch(glow);
    runFrames(1);
    ASSERT_EQ(active<ActionEventVisual>().size(), 1u);
    // Hiding affects the emitter, not the object, which stays active and is therefore still found
    // and timed.
    EXPECT_FALSE(active<Engine::ParticleEmitter>()[0]->isVisible());
    runSeconds(1); // its particles' lifetime
    EXPECT_TRUE(active<ActionEventVisual>().empty()) << "it still ends on time";

    OptionsController::instance().setShowCombatEffect(true);
    launch(glow);
    runFrames(1);
    ASSERT_EQ(active<Engine::ParticleEmitter>().size(), 1u);
    EXPECT_TRUE(active<Engine::ParticleEmitter>()[0]->isVisible()) << "the pooled copy is shown again";
}

TEST_F(ProjectileTest, ATimedEffectLastsItsOwnDurationOrItsLongestRoundOfEmitting) {
    struct Case {
        const char* name;
        const char* emitter;
        double lasts;
    };
    // Neither the particles' lifetime nor the delay before the round counts.
    for (const Case& each :
         {Case{"Long", "{duration: 0.5, lifetime: 1}", 0.5}, Case{"Late", "{delay: 0.4, lifetime: 2}", 0.2}}) {
        addTemplate(std::string("Template/") + each.name,
                    std::string("TimedActionEventVisual: {duration: 0.2}\nParticleEmitter: ") + each.emitter);
        launch(std::string("ProjectileImmediate: {onSpawnEvents: [{eventType: SpawnEffect, stringData: ") + each.name +
               "}]}");
        runFrames(1);
        ASSERT_EQ(active<ActionEventVisual>().size(), 1u) << each.name;
        // The longer of the effect's 0.2 and the emitter's duration wins. Long emits for 0.5 and
        // so lasts 0.5; Late names no duration, and its delay of 0.4 and lifetime of 2 leave it at
        // 0.2. The tolerance covers a couple of frames.
        const float shown = DungeonTime::time();
        runUntil([] { return active<ActionEventVisual>().empty(); }, 3);
        EXPECT_NEAR(DungeonTime::time() - shown, each.lasts, 0.04) << each.name;
    }
}

// A box grows, a polygon slides and a circle grows, each by its speed on battle time, until the shot is put away.
TEST_F(ProjectileTest, ItsCollidersChangeOnBattleTimeAndAreAsTheyWereOnceItIsDisabled) {
    Engine::SceneObject& shot = instantiate(R"(
ScaleBoxCollider: {scaleSpeed: 2}
ScalePolygonCollider: {scaleSpeed: -1, myCollider: Outline}
ScaleCircleCollider: {scaleSpeed: 3, myCollider: Round}
children:
  Box: {BoxCollider: {size: [1, 3]}}
  Outline: {PolygonCollider: {points: [[0, 0], [2, 0], [0, 2]]}}
  Round: {CircleCollider: {radius: 1}}
)");
    const auto& box = *shot.find("Box")->getComponent<Engine::BoxCollider>();
    const auto& outline = *shot.find("Outline")->getComponent<Engine::PolygonCollider>();
    const auto& round = *shot.find("Round")->getComponent<Engine::CircleCollider>();
    float elapsed = 0;
    for (int frame = 0; frame < 10; ++frame) {
        runFrames();
        elapsed += DungeonTime::deltaTime();
    }
    // Paused frames must add nothing, so elapsed remains the battle time for which the colliders
    // changed. At ten sixtieths of a second, about 0.167, the box would measure about (1.33, 3.33)
    // and the circle 1.5.
    DungeonTime::pause(true);
    runFrames(5);
    ASSERT_GT(elapsed, 0);
    // Added frame by frame, so only near the product.
    EXPECT_LT(glm::distance(box.size(), Vec2(1, 3) + 2 * elapsed), 1e-5f);
    const std::vector<Vec2> unmoved{{0, 0}, {2, 0}, {0, 2}};
    ASSERT_EQ(outline.points().size(), 3);
    for (std::size_t point = 0; point < 3; ++point)
        EXPECT_LT(glm::distance(outline.points()[point], unmoved[point] - elapsed), 1e-5f) << point;
    EXPECT_NEAR(round.radius(), 1 + 3 * elapsed, 1e-5f);

    // Switching the shot off brings back the exact starting shapes, so it can be used again
    // without carrying over its growth; hence the comparisons without tolerance.
    shot.setActive(false);
    EXPECT_EQ(box.size(), Vec2(1, 3));
    EXPECT_EQ(outline.points(), unmoved);
    EXPECT_EQ(round.radius(), 1);
}

TEST_F(ProjectileTest, AColliderHelperWithoutItsColliderSaysSoOnceAndDoesNothing) {
    instantiate("{ScaleBoxCollider: {scaleSpeed: 2}, ScalePolygonCollider: {scaleSpeed: 1}}");
    // Three frames, but one message per helper: the complaint must not repeat each frame.
    runFrames(3);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"ScaleBoxCollider has no box collider to grow",
                                                        "ScalePolygonCollider has no polygon collider to move"}));
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
