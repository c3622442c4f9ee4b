/*
 * Checks how a skeleton's animation pauses, resumes and falls back to its default loop, and how a
 * manager shares out updates among many players. Progress is read from the time of the skeleton's
 * current entry, so a player that got no turn still stands at 0.
 */
#include "game/battle/units/animation_player.h"

#include "engine/world/skeleton_renderer.h"
#include "game/battle/support/units_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class AnimationPlayerTest : public UnitsTest {
protected:
    SkeletonAnimationPlayer& makePlayer() {
        return *instantiate("{SkeletonRenderer: {data: hero_1002, animation: Idle}, "
                            "SkeletonAnimationPlayer: {defaultAnimation: Idle}}")
                    .getComponent<SkeletonAnimationPlayer>();
    }
    static const Engine::Skeleton::Entry& playing(SkeletonAnimationPlayer& player) {
        return *player.getComponent<Engine::SkeletonRenderer>()->skeleton().current();
    }
};

TEST_F(AnimationPlayerTest, FallsBackToTheDefaultLoopEvenAfterPausingTwice) {
    SkeletonAnimationPlayer& player = makePlayer();
    player.playAnimation("Attack", AnimationCompleteMode::Fallback, 2);
    player.pause();
    // Pausing a paused player must not lose what `resume` restores, or the attack would stay at 0
    // and never give way to Idle.
    player.pause();
    runSeconds(1);
    EXPECT_EQ(playing(player).time, 0);
    player.resume();
    runSeconds(0.4);
    EXPECT_EQ(playing(player).name(), "Idle");
}

TEST_F(AnimationPlayerTest, TheManagerGivesTurnsInRotationAndSkipsTheInactive) {
    std::vector<SkeletonAnimationPlayer*> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(&makePlayer());
        players.back()->getComponent<Engine::SkeletonRenderer>()->setManual(true);
    }
    auto& manager = *instantiate("SkeletonAnimationPlayerManager:").getComponent<SkeletonAnimationPlayerManager>();
    for (SkeletonAnimationPlayer* player : players) {
        manager.add(*player);
        // Adding a player twice must not earn it a second turn in the rotation.
        manager.add(*player);
    }
    players[1]->sceneObject().setActive(false);
    const auto whoMoved = [&] {
        std::string moved;
        for (SkeletonAnimationPlayer* player : players)
            moved += playing(*player).time > 0 ? 'x' : '.';
        return moved;
    };

    // The limit is 3 updates a frame, so players 0, 2 and 3 move and the inactive 1 is passed
    // over.
    runFrames();
    EXPECT_EQ(whoMoved(), "x.xx..");
    manager.remove(*players[0]);
    runFrames();
    EXPECT_EQ(whoMoved(), "x.xxxx");
    // The second frame goes to 4, 5 and 2. Player 4 catches up on both frames at once, while 3 has
    // had only its first.
    EXPECT_FLOAT_EQ(playing(*players[4]).time, 2 * playing(*players[3]).time);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
