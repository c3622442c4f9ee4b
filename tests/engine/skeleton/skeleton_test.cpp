/*
 * Plays the clips of one small figure and checks the notices it sends, the poses it takes and how
 * its data is made ahead of a load. Starts, ends and events are written to one list as +clip,
 * -clip and the bare event name, so their order can be compared. Poses are read through one bone
 * and one slot.
 */
#include "core/events/registration.h"
#include "engine/skeleton/skeleton.h"

#include "content/yaml.h"
#include "core/events/smart_event.h"
#include "engine/content/resources.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;

// At rest the hand is at (5, -10); doubled by the scale and with y counted the other way, that
// gives (10, 20) in the figure. With the arm at 90 degrees it comes to (0, 10).
constexpr const char* figureSource = R"(
scale: 2
bones: {root: {}, arm: {parent: root, at: [0, -10]}, hand: {parent: arm, at: [5, 0]}}
slots: {weapon: {bone: hand}}
skins:
  default:
    weapon: {sprite: &sword {name: sword, size: 4, pivot: 0.5, border: 0, detail: 0, shapes: ""}}
    weapon.lit: {sprite: {<<: *sword, name: flame}}
  plain:
    weapon: {sprite: {<<: *sword, name: stick}}
clips:
  idle: {duration: 1, events: {step: [0, 0.5]}}
  attack: {duration: 0.5, events: {hit: 0.25}, arm.rotation: [0, 90 linear], weapon.part: {0.2: lit, 0.4: none}}
)";

class SkeletonTest : public EngineTest {
protected:
    SkeletonTest() {
        figure.setData(std::make_shared<SkeletonData>("figure", ContentTools::parseYaml(figureSource, "figure")));
        watches += figure.onStart().subscribe([this](const std::string& clip) { notices.push_back('+' + clip); });
        watches += figure.onComplete().subscribe([this](const std::string& clip) { notices.push_back('-' + clip); });
        watches += figure.onEvent().subscribe([this](const std::string& event) { notices.push_back(event); });
    }

    // The figure has one slot, so the front of the pose is the weapon. With no part shown the pose
    // is empty, and front() must not be called.
    std::string shownPart() const { return figure.pose().empty() ? "" : figure.pose().front().sprite->name(); }
    Vec2 hand() const { return glm::round(figure.boneToFigure("hand")->origin()); }

    Skeleton figure;
    std::vector<std::string> notices;
    RegistrationGroup watches;
};

TEST_F(SkeletonTest, OneLongStepLosesNeitherNoticesNorTime) {
    figure.setAnimation("attack", false);
    figure.addAnimation("idle", true);
    figure.trackTimeScale = 4;
    figure.timeScale = 0.5f;
    // The two scales multiply to 2, so this step is worth 1.75 s: 0.5 for attack, 1 for a round of
    // idle and 0.25 into the next, whose event at 0 comes again.
    figure.advance(0.875f);
    EXPECT_THAT(notices, ElementsAre("+attack", "hit", "-attack", "+idle", "step", "step", "-idle", "step"));
    EXPECT_FLOAT_EQ(figure.current()->time, 0.25f);
}

TEST_F(SkeletonTest, ALoopGivesWayAtItsEndAndTheLastClipHoldsItsPose) {
    figure.setAnimation("idle", true);
    figure.advance(0.6f);
    figure.addAnimation("attack", false);
    figure.advance(0.3f);
    EXPECT_EQ(figure.current()->name(), "idle");
    figure.advance(5);
    figure.advance(5);
    EXPECT_EQ(std::ranges::count(notices, "-attack"), 1);
    EXPECT_EQ(hand(), Vec2(0, 10));

    figure.clearTrack();
    figure.flipX = true;
    EXPECT_EQ(hand(), Vec2(-10, 20));
}

TEST_F(SkeletonTest, AListenerMayReplaceTheClipOrTheData) {
    figure.setAnimation("attack", false);
    const Registration interrupt = figure.onEvent().subscribeOnce([&](auto&) { figure.setAnimation("idle", false); });
    const Registration remove = figure.onComplete().subscribe([&](auto&) { figure.setData(nullptr); });
    figure.advance(1);
    // The clip cut short sends no -attack, and idle gets none of the time left in the step, or its
    // event at 0 would be listed.
    EXPECT_THAT(notices, ElementsAre("+attack", "hit", "+idle"));
    figure.advance(2);
    EXPECT_EQ(figure.current(), nullptr);
    EXPECT_EQ(shownPart(), "");
}

TEST_F(SkeletonTest, ClipsBlendFromWhereTheLastWasLeft) {
    figure.setAnimation("attack", false);
    figure.advance(1);
    figure.setAnimation("idle", true);
    EXPECT_EQ(hand(), Vec2(0, 10));
    figure.advance(0.05f);
    // Halfway through the blend the arm stands at 45 degrees: 2 * 3.54 is about 7 and 2 * (10 -
    // 3.54) about 13.
    EXPECT_EQ(hand(), Vec2(7, 13));
    figure.advance(0.06f);
    EXPECT_EQ(hand(), Vec2(10, 20));
}

TEST_F(SkeletonTest, ClipsSwitchPartsWithinTheSkin) {
    figure.setAnimation("attack", false);
    EXPECT_EQ(shownPart(), "sword");
    figure.advance(0.3f);
    EXPECT_EQ(shownPart(), "flame");
    // The clip asks for the part lit, which plain lacks, so plain's own weapon shows rather than
    // the default skin's flame.
    figure.setSkin("plain");
    EXPECT_EQ(shownPart(), "stick");
    figure.advance(0.15f);
    EXPECT_EQ(shownPart(), "");
}

TEST_F(SkeletonTest, UnknownNamesChangeNothing) {
    figure.setAnimation("idle", true);
    figure.setAnimation("dance", true);
    figure.setSkin("gold");
    EXPECT_EQ(figure.current()->name(), "idle");
    EXPECT_EQ(shownPart(), "sword");
    EXPECT_EQ(figure.data()->findClip("attack")->eventTime("hit"), 0.25f);
    EXPECT_EQ(figure.data()->findClip("attack")->eventTime("miss"), std::nullopt);
}

/// A figure's compiled file under its name.
void mountFigure(const std::string& name, float scale) {
    ContentNode source = ContentTools::parseYaml(figureSource, name);
    // The scale is all that differs between mounts, so it tells which file a load has read.
    source.set("scale", ContentNode::number(scale));
    Resources::instance().mount(SkeletonData::folder + name + SkeletonData::extension, source.encode());
}

TEST_F(SkeletonTest, TheFiguresOfATemplateAreMadeAheadOnceAndTakenByTheirFirstLoad) {
    mountFigure("ahead", 2);
    mountFigure("behind", 2);
    addTemplate("Figures/Pair", R"(
        SkeletonRenderer: {data: ahead}
        children:
          Left: {SkeletonRenderer: {data: behind}}
          Right: {SkeletonRenderer: {data: ahead}}
    )");
    SkeletonData::prepareFiguresOf("Figures/Pair");
    awaitPictures(); // the template's document
    awaitPictures(); // its figures
    // Changed files show what a load reads itself: the figures made ahead are taken as they were made, once.
    mountFigure("ahead", 3);
    mountFigure("behind", 3);
    EXPECT_EQ(SkeletonData::loadAsset("ahead")->scale(), 2);
    EXPECT_EQ(SkeletonData::loadAsset("behind")->scale(), 2);
    // The first load used up the figure made ahead, although the template names it twice, so this
    // one reads the file. Holding the result keeps it in use for prepare() below.
    const std::shared_ptr<const SkeletonData> inUse = SkeletonData::loadAsset("ahead");
    EXPECT_EQ(inUse->scale(), 3);

    // One in use is not made again, and what is not there is left to its load to report.
    mountFigure("ahead", 4);
    SkeletonData::prepare("ahead");
    SkeletonData::prepare("nobody");
    SkeletonData::prepareFiguresOf("Figures/None");
    awaitPictures();
    mountFigure("ahead", 5);
    // A scale of 4 here would mean that prepare() had made the figure again despite inUse.
    EXPECT_EQ(SkeletonData::loadAsset("ahead")->scale(), 5);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(log.warnings.empty());
}

} // namespace
} // namespace Engine
