#include "engine/ui/graphic.h"
#include "ui/anim/animation_elements.h"
#include "ui/anim/tweens.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime::UI {
namespace {

using AnimationBinderTest = UITest;
using Keys = std::vector<std::string>;

const std::string clips = "Animation: {clips: {left: {x: {0: 0, 1: -100}}, right: {x: {0: 0, 1: 100}}}}\n";

TEST_F(AnimationBinderTest, ReportsTheEndOfTheLastKeyOnly) {
    AnimationElement element;
    Keys ends;
    element.setFinishCallback([&](const std::string& key) { ends.push_back(key); });
    const auto& place = bind(element, clips + "CanvasAnimationBinder: {allowAnimationEndCallback: true}").transform();

    element.playAnimation("left");
    element.playAnimation("right");
    runSeconds(0.6);
    element.playAnimation("right"); // does not start it again
    runSeconds(0.6);
    EXPECT_EQ(ends, Keys{"right"});

    element.playAnimation("left");
    element.skipAnimation("left");
    runFrames();
    EXPECT_EQ(place.localPosition().x, -100);

    element.playAnimation("left");
    runSeconds(0.5);
    element.stopAnimation("left");
    runFrames();
    EXPECT_NEAR(place.localPosition().x, -50, 3);
    EXPECT_EQ(ends, (Keys{"right", "left", "left"}));
}

// A popup that waits for the end of a hide clip its template lacks would otherwise stay up, taking every tap.
TEST_F(AnimationBinderTest, AKeyWithoutAClipEndsOnTheNextFrameAndLeavesTheClipOnShowPlaying) {
    AnimationElement element;
    Keys ends;
    element.setFinishCallback([&](const std::string& key) { ends.push_back(key); });
    bind(element, clips + "CanvasAnimationBinder: {allowAnimationEndCallback: true}");

    element.playAnimation("left");
    element.playAnimation("hidePanel");
    EXPECT_THAT(ends, testing::IsEmpty());
    runFrames();
    EXPECT_EQ(ends, Keys{"hidePanel"});
    runSeconds(1.2);
    EXPECT_EQ(ends, (Keys{"hidePanel", "left"}));
}

TEST_F(AnimationBinderTest, AnimatorReportsLeavingTheStateAskedFor) {
    AnimatorElement element;
    int ends = 0;
    element.setFinishCallback([&] { ++ends; });
    bind(element,
         clips + "Animator: {transitions: [{from: left, to: right}]}\nCanvasAnimatorBinder: {callbackOnFinish: true}");
    element.setAnimatorState("left");
    runSeconds(0.9);
    EXPECT_EQ(ends, 0);
    runSeconds(2);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimationBinderTest, ASheetWithoutDurationShowsItsEnd) {
    const Engine::SpritePtr last = Engine::Sprite::loadAsset("icon_gem");
    auto& sheet = instantiate("{Image: {}, CanvasSpriteSheetImageEnableAnimation: {sprites: [icon_check, icon_gem], "
                              "duration: 0, wrapMode: Loop}}");
    runFrames(2);
    EXPECT_EQ(sheet.getComponent<Engine::Image>()->sprite()->name(), last->name());
}

TEST_F(AnimationBinderTest, ALoopingTweenRunsUntilItIsReset) {
    AutoPlayTweenElement element("grow", true);
    const auto& place =
        bind(element, "UniformScaleTweenBinder: {tweenId: grow, scaleCurve: [[0, 1], [0.5, 2]]}").transform();
    runSeconds(0.75);
    EXPECT_NEAR(place.localScale().x, 1.45, 0.1);
    element.resetTween("grow");
    runSeconds(0.2);
    EXPECT_EQ(place.localScale().x, 1);
}

TEST_F(AnimationBinderTest, ALateTweenStartedAtOnceFliesToWhereItsObjectIsPut) {
    auto& object = instantiate("PositionFromTween: {lateInit: true}");
    object.getComponent<PositionTween>()->start({-100, 0});
    object.transform().setPosition({40, 0});
    runFrames();
    EXPECT_EQ(object.transform().position().x, -100);
    runSeconds(1);
    EXPECT_EQ(object.transform().position().x, 40);
}

} // namespace
} // namespace ZuRuntime::UI
