/*
 * Checks the small helpers for transforms, hierarchies, tags, layer masks, rectangles and
 * approximate maths, along with the on-screen debugging aids. The scene tests build a hierarchy
 * from a short text and compare what a helper finds with the object at a known path. The plain
 * tests at the end need no scene. Layer names are the exception to watch, as they outlive the test
 * that sets them.
 */
#include "core/containers/property_block.h"
#include "core/errors.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "engine/world/sprite_renderer.h"
#include "runtime/scene/gui_debug.h"
#include "runtime/scene/math_helpers.h"
#include "runtime/scene/scene_helpers.h"
#include "runtime/support/runtime_test.h"

namespace ZuRuntime {
namespace {

using Engine::Rect;
using Engine::Vec2;
using SceneHelpersTest = RuntimeTest;

TEST_F(SceneHelpersTest, AFittedRectangleCoversItsTargetUnderAnotherParent) {
    auto& root = instantiate(R"(
size: 400
children:
  Bar: {scale: 2, size: 100, children: {Pip: {anchor: top-left, size: [20, 10]}}}
  Layer: {scale: 4, size: 50, children: {Marker: {anchor: bottom-right}}})");
    Engine::RectTransform& marker = root.find("Layer/Marker")->rectTransform();
    TransformExtension::fitRectTransform(marker, &root.find("Bar/Pip")->rectTransform());
    // Bar is 100 wide at scale 2, so it spans -100 to 100 around the centre. Pip hangs in its top
    // left corner and measures 20 by 10, or 40 by 20 in the world, which puts its lower left
    // corner at (-100, 80). The marker must match that although its own parent has scale 4.
    EXPECT_EQ(RectExtension::worldRect(marker), (Rect{-100, 80, 40, 20}));
}

TEST_F(SceneHelpersTest, SearchesRespectDepthAndActivity) {
    auto& root = instantiate("children: {Hidden: {active: false}, Shown: {children: {Deep: {layer: 31}}}}");
    // The index counts active children, so Hidden is skipped and Shown is number 0.
    EXPECT_EQ(TransformExtension::getActiveChild(root, 0)->name(), "Shown");
    // The last argument limits the depth: 1 covers the direct children, and Deep lies two levels
    // down.
    EXPECT_EQ(TransformExtension::findChildSiblingFirst(root, "Deep", 1), nullptr);
    const Engine::SceneObject* deep = TransformExtension::findChildSiblingFirst(root, "Deep", 2);
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(LayerMaskExtension::IsInLayerMask(*deep, LayerMaskExtension::LayerNumbersToMask({31})));
}

TEST_F(SceneHelpersTest, PathsAndLevelSearchesFollowTheHierarchy) {
    auto& root = instantiate("children: {A: {children: {B: {children: {Far: {}}}}}, C: {children: {D: {}}}}");
    root.setName("R");
    const Engine::SceneObject* b = root.find("A/B");
    // The path is joined with backslashes, while find takes forward slashes.
    EXPECT_EQ(TransformExtension::fullPath(b), "R\\A\\B");
    EXPECT_EQ(TransformExtension::fullPath(&root), "R");
    EXPECT_THROW(TransformExtension::fullPath(nullptr), ArgumentNullException);

    // The search goes level by level: D, two levels down, before Far, three levels down.
    EXPECT_EQ(TransformExtension::findChildDepthFirst(root, "D"), root.find("C/D"));
    // A path may begin below the root's children: B is a grandchild, and the search still finds
    // Far under it.
    EXPECT_EQ(TransformExtension::findChildDepthFirst(root, "B/Far"), root.find("A/B/Far"));
    EXPECT_EQ(TransformExtension::findChildDepthFirst(root, "Nowhere"), nullptr);

    EXPECT_TRUE(SceneObjectExtension::isDescendantOf(b, root));
    // An object does not count as its own descendant, and a null object gives false here, whereas
    // fullPath throws for null.
    EXPECT_FALSE(SceneObjectExtension::isDescendantOf(&root, root));
    EXPECT_FALSE(SceneObjectExtension::isDescendantOf(b, *root.find("C")));
    EXPECT_FALSE(SceneObjectExtension::isDescendantOf(nullptr, root));
}

TEST_F(SceneHelpersTest, TagsMarkDescendantsInOrderAndCopiesKeepThem) {
    auto& root = instantiate(
        "tag: Slot\nchildren: {A: {tag: Slot, children: {B: {tag: Slot}, C: {}}}, D: {tag: slot}, E: {tag: Slot}}");
    const auto names = [](const std::vector<Engine::SceneObject*>& objects) {
        std::vector<std::string> found;
        found.reserve(objects.size());
        for (const Engine::SceneObject* each : objects)
            found.push_back(each->name());
        return found;
    };
    // The root carries the tag too but is not listed, and D drops out because tags are
    // case-sensitive. A parent comes before its children, and these before the parent's next
    // sibling.
    EXPECT_EQ(names(SceneObjectExtension::getChildWithTag(root, "Slot")), (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_EQ(names(SceneObjectExtension::getChildWithTag(root.instantiate(), "Slot")),
              (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_TRUE(SceneObjectExtension::getChildWithTag(root, "Nothing").empty());
}

TEST_F(SceneHelpersTest, OneDebugCircleOfEachColourGoesWhereverItIsShown) {
    const auto circles = [] { return Engine::Scene::instance().findComponents<Engine::SpriteRenderer>(); };
    DebugUtil::showSphereAt({1, 2}, Engine::Color::rgb(0xff0000));
    DebugUtil::setGlobalScale({3, 3});
    // A second red circle is not made; the first one moves here and takes the global scale set in
    // between. The blue one gets its own scale and rotation.
    DebugUtil::showSphereAt({5, 6}, Engine::Color::rgb(0xff0000));
    DebugUtil::showSphereAt({0, 0}, Engine::Color::rgb(0x0000ff), {2, 4}, 90);
    const std::vector<Engine::SpriteRenderer*> shown = circles();
    ASSERT_EQ(shown.size(), 2u);
    const Engine::SceneObject& red = shown[0]->sceneObject();
    // The name ends in the colour as red, green, blue and alpha in hexadecimal, here with full
    // alpha.
    EXPECT_EQ(red.name(), "debuggingSphere_FF0000FF");
    EXPECT_EQ(red.transform().position(), Vec2(5, 6));
    EXPECT_EQ(red.transform().localScale(), Vec2(3, 3));
    EXPECT_EQ(shown[1]->sceneObject().transform().rotation(), 90);
    EXPECT_EQ(shown[1]->color(), Engine::Color::rgb(0x0000ff));
}

TEST_F(SceneHelpersTest, TheOnScreenLogKeepsItsNewestLinesOnOneObject) {
    for (int i = 1; i <= 25; ++i)
        GUIDebug::LogString("line " + std::to_string(i));
    GUIDebug::Log({"hp", "12"});
    runFrames();
    ASSERT_EQ(GUIDebug::mLines().size(), GUIDebug::maxLines);
    EXPECT_EQ(GUIDebug::mLines().front(), "line 6");
    EXPECT_EQ(GUIDebug::mLines().back(), "hp, 12");
    ASSERT_NE(GUIDebug::mInstance(), nullptr);
    EXPECT_EQ(Engine::Scene::instance().findComponents<GUIDebug>().size(), 1u);
    const Engine::Text* shown = GUIDebug::mInstance()->getComponentInChildren<Engine::Text>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().starts_with("line 6\nline 7\n"));
    GUIDebug::Clear();
    // The text object catches up when a frame runs, so its text is compared after one.
    runFrames();
    EXPECT_TRUE(GUIDebug::mLines().empty());
    EXPECT_EQ(shown->text(), "");
}

TEST(LayerMasks, NamedLayersBuildAndShowMasks) {
    using namespace LayerMaskExtension;
    setLayerName(0, "Default");
    setLayerName(8, "Player");
    setLayerName(31, "Enemy");
    // A name that belongs to no layer adds nothing to the mask.
    const std::uint32_t both = NamesToMask({"Player", "Enemy", "Unknown"});
    EXPECT_EQ(both, LayerNumbersToMask({8, 31}));
    EXPECT_EQ(MaskToNames(both), (std::vector<std::string>{"Player", "Enemy"}));
    // The inverse lacks 8 and 31, so the intersection leaves 0 and 3. Layer 3 has no name and is
    // left out of the text.
    EXPECT_EQ(MaskToString(Inverse(both) & LayerNumbersToMask({0, 3, 8})), "Default");
    // Names come out in the order of their layer numbers, not in the order they were added.
    EXPECT_EQ(MaskToString(AddToMask(both, {"Default"}), "|"), "Default|Player|Enemy");
    EXPECT_EQ(RemoveFromMask(both, {"Enemy"}), RemoveFromMask(both, {31}));
    // Most layers have no name at this point, yet an empty name does not match one of them.
    EXPECT_EQ(nameToLayer(""), -1);
    EXPECT_THROW(setLayerName(32, "Beyond"), ArgumentOutOfRangeException);
    EXPECT_THROW(LayerNumbersToMask({-1}), ArgumentOutOfRangeException);
    // The names are shared by the whole process, so they are taken back here. The same mask then
    // shows as empty text.
    for (const int layer : {0, 8, 31})
        setLayerName(layer, "");
    EXPECT_EQ(MaskToString(both), "");
}

TEST(RectSlices, EqualSlicesShareTheRectangle) {
    // A height of 90 in three parts gives 30 each, so the slice at index 2 starts at 10 + 60 = 70.
    EXPECT_EQ(RectExtension::sliceVerticalEqual({0, 10, 4, 90}, 3)[2], (Rect{0, 70, 4, 30}));
    EXPECT_EQ(RectExtension::sliceHorizontalEqual({0, 0, 4, 4}, 2)[1], (Rect{2, 0, 2, 4}));
    EXPECT_TRUE(RectExtension::sliceHorizontalEqual({0, 0, 4, 4}, 0).empty());
    EXPECT_THROW(RectExtension::sliceHorizontalEqual({0, 0, 4, 4}, -1), ArgumentOutOfRangeException);
}

TEST(MathHelpers, MatchKnownValues) {
    // The expected numbers are the approximations' own results, not the true roots; a more exact
    // formula would fail here.
    EXPECT_EQ(Approximate::Sqrt(9), 3.125f);
    EXPECT_NEAR(Approximate::Sqrt2(100), 9.98448f, 1e-4);
    EXPECT_NEAR(Approximate::ApproxMagnitude({1, 3, 2}), 4.020084f, 1e-5);
    // The rectangles share just the edge at x = 1, and that is enough.
    EXPECT_TRUE(RectExtension::isWithin({0, 0, 1, 1}, {1, 0, 1, 1}));
    // The numbers are weights: 300 is split 1 to 2 into 100 and 200, so the second part starts at
    // 5 + 100 = 105.
    EXPECT_EQ(RectExtension::sliceHorizontal({5, 0, 300, 9}, std::array{1, 2})[1], (Rect{105, 0, 200, 9}));

    const PropertyList properties(std::vector<std::string>{"good:1.5;2;3", "short:1.5"});
    // A surplus third number is ignored, while a value with too few numbers gives the default.
    EXPECT_EQ(PropertyListExtension::getVector2(properties, "good", Vec2(7)), Vec2(1.5f, 2));
    EXPECT_EQ(PropertyListExtension::getVector2(properties, "short", Vec2(7)), Vec2(7));
}

} // namespace
} // namespace ZuRuntime
