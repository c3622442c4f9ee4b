/*
 * Exercises the pools of reusable scene objects: lending and taking back clones, expiry of idle
 * ones, disposal, and a pool with a fixed cap. Most tests preload the Spark template through the
 * shared manager, take a clone, and then compare the pool's count with the number of sparks in the
 * scene. The first counts idle clones, the second also those lent out.
 */
#include "core/errors.h"
#include "core/futures/future.h"
#include "runtime/pooling/not_initialized_exception.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/scene_object_pool.h"
#include "runtime/pooling/template_pool.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

struct PoolTest : RuntimeTest {
    PoolTest() { addTemplate("Template/Spark", "SimpleRecyclable:"); }

    TemplatePool& preload(int count, bool canExpire = true) {
        return *await(preloadPool<SimpleRecyclable>(manager, "Spark", count, canExpire));
    }
    SimpleRecyclable& take() { return manager.getTemplateInstance<SimpleRecyclable>("Spark"); }
    // Each round adds one to the ages and flushes what is past 3, so a clone left idle goes in the
    // fourth round. The frame afterwards gives destroyed objects the chance to leave the scene
    // before they are counted.
    void loadStages(int count) {
        for (int stage = 0; stage < count; ++stage)
            manager.incrementAndFlushAgeGreaterThan(3);
        runFrames();
    }
    std::size_t sparksInScene() {
        // Pooled clones are inactive, so a search without this option would miss them.
        return Engine::Scene::instance().findComponents<SimpleRecyclable>(Engine::Search::IncludeInactive).size();
    }

    TemplatePoolManager& manager = TemplatePoolManager::instance();
};

TEST_F(PoolTest, ClonesReturnOnceInactiveAndDetached) {
    TemplatePool& pool = preload(2);
    SimpleRecyclable& spark = take();
    EXPECT_TRUE(spark.sceneObject().activeSelf());
    spark.sceneObject().setParent(&Engine::SceneObject::create("Holder"));
    // The count asked for includes clones on loan. With one lent and one idle, asking for 3 makes
    // one more, which leaves 2 in the pool.
    EXPECT_EQ(preload(3).count(), 2);
    spark.recycle();
    // The second call must not put the same clone in the pool twice; the count below would then be
    // 4.
    spark.recycle();
    EXPECT_EQ(pool.count(), 3);
    EXPECT_FALSE(spark.sceneObject().activeSelf());
    EXPECT_EQ(spark.sceneObject().parent(), nullptr);
}

TEST_F(PoolTest, IdleClonesGoAtTheFourthStageWithoutUse) {
    TemplatePool& pool = preload(2);
    // Three stages bring the idle clones to the brink. The nine stages under suspension do not
    // count, and after them ageing starts from nothing: three more stages leave both sparks, and
    // the next one removes the idle clone while the lent one stays.
    loadStages(3);
    take();
    const auto resume = pool.suspendExpiry();
    loadStages(9);
    resume();
    loadStages(3);
    EXPECT_EQ(sparksInScene(), 2u);
    loadStages(1);
    EXPECT_EQ(sparksInScene(), 1u);
}

TEST_F(PoolTest, ACloneThatOutlivesItsPoolIsDestroyedWhenRecycled) {
    auto pools = std::make_unique<TemplatePoolCollection<std::string>>();
    // Preloading 0 yields the template without clones in the manager's pool, so the sparks counted
    // at the end can come from the local collection alone.
    pools->initialize("key", preload(0).getTemplate<SimpleRecyclable>(), 2, false);
    SimpleRecyclable& spark = pools->getTemplateInstance<SimpleRecyclable>("key");
    pools.reset();
    spark.recycle();
    runFrames();
    EXPECT_EQ(sparksInScene(), 0u);
}

TEST_F(PoolTest, ACloneOfADisposedPoolIsDestroyedWhenRecycled) {
    TemplatePool& pool = preload(1);
    SimpleRecyclable& spark = take();
    pool.dispose();
    spark.recycle();
    runFrames();
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(sparksInScene(), 0u);
}

TEST_F(PoolTest, AParticleEffectReturnsItselfWhenItHasPlayedOut) {
    // This takes the place of the fixture's template and must come before the preload. Particles
    // are emitted for 1 second and live for 1, so the effect is still out after 1.5 seconds and
    // back after 2.5.
    addTemplate("Template/Spark",
                "{ParticleSystemCallbackRecyclable: {}, ParticleEmitter: {duration: 1, lifetime: 1, rate: 20}}");
    TemplatePool& pool = preload(1);
    for (int use = 0; use < 2; ++use) {
        take();
        runSeconds(1.5);
        EXPECT_EQ(pool.count(), 0);
        runSeconds(1);
        EXPECT_EQ(pool.count(), 1);
    }
}

TEST_F(PoolTest, MisuseIsReported) {
    EXPECT_THROW(take(), NotInitializedException);
    EXPECT_TRUE(finish(preloadPool<SimpleRecyclable>(manager, "Missing", 1)).isFailure());
    EXPECT_THAT(std::exchange(log.exceptions, {}), testing::ElementsAre("Failed to load asset: Missing"));
    // An empty pool is enough here: the name is now known, and the wrong type is what fails.
    preload(0);
    EXPECT_THROW(manager.getTemplateInstance<PoolSceneObject>("Spark"), InvalidCastException);
}

TEST_F(PoolTest, ACappedPoolLendsNoMoreThanItsCap) {
    MaxCappedSceneObjectPool pool(Engine::SceneObject::create("Coin"), 2);
    EXPECT_EQ(Engine::Scene::instance().find("CoinPool")->children().size(), 2u);
    const auto first = pool.pop();
    pool.setAutoActivate(false);
    // With the first object still out, this takes the second and last one, so the next pop returns
    // null until something is pushed back.
    EXPECT_FALSE(pool.pop()->sceneObject().activeSelf());
    EXPECT_FALSE(pool.pop());
    pool.push(first);
    EXPECT_EQ(pool.pop(), first);
}

} // namespace
} // namespace ZuRuntime
