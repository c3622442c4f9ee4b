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

TEST_F(AnimationBinderTest, ASheetTurnsAtItsEndByItsWrapMode) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Loop", {"heroes", "formation", "summon", "heroes", "formation", "summon", "heroes"}},
        {"PingPong", {"heroes", "formation", "summon", "formation", "heroes", "formation", "summon"}},
        {"Once", {"heroes", "formation", "summon"}},
    };
    for (const auto& [wrapMode, expected] : cases) {
        // Three sprites over a third of a second, less the tenth that the sheet keeps in hand: 0.09 s each.
        Engine::SceneObject& sheet = instantiate(
            std::string("{Image: {}, CanvasSpriteSheetImageEnableAnimation: {sprites: [icon_heroes, icon_formation, "
                        "icon_summon], duration: 0.3, wrapMode: ") +
            wrapMode + "}}");
        std::vector<std::string> shown;
        for (int frame = 0; frame < 60; ++frame) {
            runFrames();
            const std::string name = sheet.getComponent<Engine::Image>()->sprite()->name().substr(5);
            if (shown.empty() || shown.back() != name)
                shown.push_back(name);
        }
        shown.resize(std::min<std::size_t>(shown.size(), 7)); // a sheet that runs on shows at least that many
        EXPECT_EQ(shown, expected) << wrapMode;
        sheet.destroy();
    }
}

// A tween ends in the frame whose time first reaches its curve's last key, and reports that once, by its id; a reset
// stops it with the look of its start, or, for one that runs from wherever it is, of its destination, and reports
// nothing.
TEST_F(AnimationBinderTest, ATweenReportsItsEndByIdAndAResetReportsNothing) {
    TweenElement element;
    Keys ends;
    element.setTweenFinishCallback([&](const std::string& id) { ends.push_back(id); });
    Engine::SceneObject& view = bind(element, R"(
UniformScaleTweenBinder: {tweenId: grow, scaleCurve: [[0, 1], [0.5, 2]]}
children:
  Mover: {size: 10, AnchoredDestPositionTweenBinder: {tweenId: go, destination: [100, 0], lerpCurve: [[0, 0], [1, 1]]}})");
    const Engine::Transform& grown = view.transform();
    const auto& moved = *view.find("Mover")->getComponent<Engine::RectTransform>();

    element.startTween("grow");
    runSeconds(0.45);
    EXPECT_THAT(ends, testing::IsEmpty());
    runSeconds(0.1);
    EXPECT_EQ(ends, Keys{"grow"});
    EXPECT_EQ(grown.localScale().x, 2);

    element.startTween("grow");
    runSeconds(0.25);
    element.resetTween("grow");
    EXPECT_EQ(grown.localScale().x, 1);

    element.startTween("go");
    runSeconds(0.5);
    const float reached = moved.anchoredPosition().x;
    EXPECT_NEAR(reached, 50, 3);
    element.startTween("go"); // from where it is
    runFrames();
    EXPECT_NEAR(moved.anchoredPosition().x, reached, 1);
    element.resetTween("go");
    EXPECT_EQ(moved.anchoredPosition().x, 100);
    runSeconds(1.5);
    EXPECT_EQ(ends, Keys{"grow"});
    EXPECT_EQ(grown.localScale().x, 1);
}

// A tween that code runs always starts from its template's alpha; completed early, it keeps the look it has and
// reports its end; reset, it goes back to its start and reports nothing.
TEST_F(AnimationBinderTest, ATweenBehaviourCompletedKeepsItsLookAndResetGoesBack) {
    Engine::SceneObject& object = instantiate(R"(
Image: {}
ColorAlphaTween: {startAlpha: 0.2, lerpCurve: [[0, 0], [1, 1]], onTweenFinishEvent: [Marker.setActive(false)]}
children: {Marker: {}})");
    runFrames();
    auto& tween = *object.getComponent<AlphaTween>();
    const auto& image = *object.getComponent<Engine::Image>();
    Engine::SceneObject& finished = *object.find("Marker");

    object.getComponent<Engine::Image>()->setAlpha(0.9f);
    tween.start(1);
    EXPECT_FLOAT_EQ(image.color().a, 0.2f);
    runSeconds(0.5);
    const float halfway = image.color().a;
    EXPECT_NEAR(halfway, 0.6f, 0.02f);
    tween.completeTween();
    EXPECT_FALSE(finished.activeSelf());
    runSeconds(1);
    EXPECT_EQ(image.color().a, halfway);

    finished.setActive(true);
    tween.start(1);
    runSeconds(0.5);
    tween.resetTween();
    EXPECT_FLOAT_EQ(image.color().a, 0.2f);
    runSeconds(1);
    EXPECT_TRUE(finished.activeSelf());
    EXPECT_FLOAT_EQ(image.color().a, 0.2f);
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
