/*
 * Binds list views, described in short YAML snippets, to one row sequence and checks which items
 * they show, in what order and where. The fixture owns the rows and a keyed list over them; a test
 * edits the rows, usually lets some frames run, then reads back the text reported by the probes in
 * the view's items. The simpler tests compare texts in sibling order. The virtualized ones hold
 * copies for only a part of the rows, so they compare the world box of each copy with a place
 * computed from the item's index. Random edits and scrolls use fixed seeds, so a failing step
 * comes up again on the next run.
 */
#include "core/numbers/math.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/display.h"
#include "ui/lists/list_binder.h"
#include "ui/support/probe.h"
#include "ui/support/ui_test.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <random>

namespace ZuRuntime::UI {
namespace {

using Engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

class ListTest : public UITest {
protected:
    using Row = std::shared_ptr<TextElement>;

    ListTest() {
        addTemplate("Test/Row", "{size: 100, Probe: {}}");
        addTemplate("Test/Other", "{size: 100, Probe: {}}");
        // The list reads from the rows from here on, so a test may fill or edit them before or
        // after it binds a view. A test that swaps in another sequence must assign `rows` as well,
        // or its later edits go to the old one.
        list.setSequence(rows);
    }

    static Row row(const PropertyValue& text) { return std::make_shared<TextElement>(text); }
    static std::string textOf(const Row& element) { return element->getProperty("text").toText(); }
    void fill(const Texts& texts) {
        for (const std::string& text : texts)
            rows->add(row(text));
    }

    /// "Object=text" for each item shown, in sibling order.
    Texts shown(SceneObject& view, bool withNames = true) {
        // Reading starts with a frame run, so edits made just before the call have had a chance to
        // reach the view. A test that must see the state before that reads the children directly.
        runFrames();
        Texts lines;
        for (const Probe* item : view.getComponentsInChildren<Probe>())
            lines.push_back((withNames ? item->name() + "=" : "") + item->last());
        return lines;
    }

    MutableSeqPtr<Row> rows = MutableSeq<Row>::create();
    /// Keyed by the first word of each text.
    UIKeyedSequence<TextElement> list{[](const TextElement& element) {
        // "b 1" gets the key "b". A text without a space is its own key, because find then returns
        // npos and substr takes the whole text: "own" stays "own". Rows may share a key.
        const std::string text = element.getProperty("text").toText();
        return text.substr(0, text.find(' '));
    }};
};

TEST_F(ListTest, EveryKindOfListFollowsRandomChanges) {
    const std::string fixed = "children: {A: {Probe: {}}, B: {Probe: {}}}\n";
    const std::string last = "children: {Last: {ZuScope: {}, Probe: {}}}\n";
    std::vector<SceneObject*> views;
    for (const std::string& yaml :
         Texts{"CanvasListBinder: {subUITemplate: '@Test/Row', releaseOnDisable: true}",
               "CanvasKeyedListBinder: {subUITemplates: {'0, 1': '@Test/Row'}, fallbackTemplate: '@Test/Other'}",
               "CanvasAnimationListBinder: {subUITemplate: '@Test/Row', interval: 0.1}",
               fixed + "CanvasDynamicFallbackStaticListBinder: {subUITemplate: '@Test/Row'}",
               last + "CanvasStaticLastItemDynamicListBinder: {subUITemplate: '@Test/Row', lastItem: Last, "
                      "startInFront: true}"})
        views.push_back(&bind(list, yaml));
    SceneObject& reversed = bind(list, "CanvasListBinder: {subUITemplate: '@Test/Row', reverseSiblingOrder: true}");

    // The fixed seed makes the whole run repeatable, so the step number printed on a failure is
    // enough to reach the same state again. Adding or removing a draw changes every later step.
    std::mt19937 random(5);
    // Gives 0 to limit - 1. The limit must not be zero, which is why the removal and update below
    // are reached only when there are rows.
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int step = 0; step < 150; ++step) {
        // In about one step of six the views are switched off for three frames while the rows
        // change, so they must catch up when they are switched on again below. The reversed view
        // stays active throughout.
        const bool isAway = below(6) == 0;
        for (SceneObject* view : views)
            view->setActive(!isAway);
        runFrames(isAway ? 3 : 0);
        // Sometimes the whole sequence is exchanged instead of edited. Assigning `rows` in the
        // same expression keeps the edits below on the sequence that the list now follows.
        if (below(8) == 0)
            list.setSequence(rows = MutableSeq<Row>::create({row("0"), row("1"), row("2")}));
        // Keys come from just "0", "1" and "2", so duplicates are frequent, while the step number
        // keeps the new texts distinct: "2 #17" and "2 #31" share a key but are different rows.
        // Key "2" is also the one not named among the keyed binder's '0, 1' templates.
        const Row fresh = row(fmt::format("{} #{}", below(3), step));
        // Of five draws, two insert, two remove and one replaces; an empty sequence gets an insert
        // whatever was drawn. The insert index may equal the count, which appends.
        if (const int kind = below(5); kind < 2 || rows->empty())
            rows->insert(below(rows->count() + 1), fresh);
        else if (kind < 4)
            rows->removeAt(below(rows->count()));
        else
            rows->update(below(rows->count()), fresh);

        // The expected texts are read through the list rather than from `rows`, so the views are
        // held to what the list itself hands out.
        Texts expected;
        list.forEach([&](const Row& element) { expected.push_back(textOf(element)); });
        for (SceneObject* view : views) {
            view->setActive(true);
            // Object names are left out because the views take their items from different
            // templates and children; just text and order must agree.
            ASSERT_EQ(shown(*view, false), expected) << view->components().at(1)->description() << ", step " << step;
        }
        ASSERT_EQ(shown(reversed, false), Texts(expected.rbegin(), expected.rend()));
    }
    list.release();
    EXPECT_THAT(shown(reversed), IsEmpty());
}

TEST_F(ListTest, CopiesAreSharedThroughTheirPoolWhichEndsWithItsLastList) {
    fill({"a", "b"});
    SceneObject& view = bind(list, "CanvasListBinder: {subUITemplate: '@Test/Row', releaseOnDisable: true}");
    // The handle tests false once its object is gone, so it can be checked after the destruction
    // below, where a plain pointer would dangle.
    const Engine::Handle<SceneObject> copy = view.children().at(0);
    view.setActive(false);
    runFrames(3);
    EXPECT_EQ(copy->parent()->name(), "listGOPool");
    view.setActive(true);
    // No frame runs between the activation and this check: the same copy must be back under the
    // view at once, not a newly made one.
    EXPECT_EQ(copy->parent(), &view);
    rows->clear();
    view.destroy();
    runFrames(2);
    EXPECT_FALSE(copy);
}

/// Where its object is each time it becomes active.
class ActivationPlaces final : public Engine::Component {
public:
    // Notes the parent's name at the moment of activation, or an empty text for an object without
    // a parent. Reading the parent later would not reveal a copy that was switched on in the pool
    // and moved afterwards.
    void onEnabled() override { parents.push_back(sceneObject().parent() ? sceneObject().parent()->name() : ""); }

    std::vector<std::string> parents;
};

TEST_F(ListTest, AViewLoadedHiddenMakesTheCopiesItAsksForAheadAndItsFirstShowingTakesThem) {
    fill({"a", "b"});
    SceneObject& hidden = SceneObject::create("Hidden");
    hidden.setActive(false);
    SceneObject& view = bind(list, "CanvasListBinder: {subUITemplate: '@Test/Row', preload: 3}", &hidden);
    bind(list, "CanvasListBinder: {subUITemplate: '@Test/Other'}", &hidden); // asks for none
    preloadListCopies(hidden);
    SceneObject* shelf = Engine::Scene::instance().find("listGOPool");
    ASSERT_NE(shelf, nullptr);
    // Copies the vector of children, so it still holds all three pointers after two of them have
    // left the shelf. The count of three comes from `preload: 3` alone, as the second list asks
    // for none.
    const std::vector<SceneObject*> made = shelf->children();
    ASSERT_EQ(made.size(), 3u);
    // The recorders go on while the copies are still shelved, before the first showing, so that no
    // activation in the list is missed.
    std::vector<ActivationPlaces*> places;
    for (SceneObject* copy : made)
        places.push_back(&copy->addComponent<ActivationPlaces>());

    hidden.setActive(true);
    EXPECT_THAT(shown(view, false), ElementsAre("a", "b"));
    for (SceneObject* copy : view.children())
        EXPECT_THAT(made, testing::Contains(copy));
    EXPECT_EQ(shelf->children().size(), 1u);
    // A copy taken becomes active once, in the list, and not first among the shelved copies.
    Texts activations;
    for (const ActivationPlaces* place : places)
        activations.insert(activations.end(), place->parents.begin(), place->parents.end());
    // Two entries in total, both naming the view: one activation for each copy taken and none for
    // the copy left on the shelf.
    EXPECT_THAT(activations, ElementsAre(view.name(), view.name()));
}

TEST_F(ListTest, StaticListsUseTheViewsOwnChildren) {
    const std::string children = "children: {a: {Probe: {}}, b: {Probe: {}}}\n";
    fill({"b 1"});
    // Both views have children a and b, but one matches by position and the other by key. The
    // single row "b 1" therefore lands in a for the first and in b for the second.
    SceneObject& byIndex = bind(list, children + "CanvasStaticListBinder:");
    SceneObject& byKey = bind(list, children + "CanvasStaticKeyedListBinder:");
    EXPECT_THAT(shown(byIndex), ElementsAre("a=b 1"));
    EXPECT_THAT(shown(byKey), ElementsAre("b=b 1"));
    // The second replacement comes before any frame is run for reading, and it swaps the order of
    // the keys. The keyed view still reads a before b, since its children keep their own places.
    rows->replaceWith({row("a 2"), row("b 3")});
    rows->replaceWith({row("b 4"), row("a 5")});
    EXPECT_THAT(shown(byKey), ElementsAre("a=a 5", "b=b 4"));
    // A third row exceeds both views: index 2 has no child among two, and no child is called c.
    // Each gives one warning, and the exact match also rules out other warnings from the earlier
    // steps.
    fill({"c 6"});
    EXPECT_THAT(log.warnings, ElementsAre("CanvasStaticListBinder Overflow - ChildCount: 2 ActivateIndex: 2",
                                          "Missing Static Child: c"));
}

TEST_F(ListTest, ATabBarNamesItsTabsBeforeItShowsThem) {
    // The rows start empty and are filled only by this callback, which adds a row named after each
    // tab. It has to be set before the view is bound, so that it is there when the tabs are
    // registered.
    list.setCallback<std::string>(BinderProperty::registerTabButtonCallback, [&](const auto& tab) { fill({tab}); });
    SceneObject& view =
        bind(list, "{CanvasTabButtonStaticKeyedListBinder: {}, children: {Home: {Probe: {}}, Shop: {Probe: {}}}}");
    EXPECT_THAT(shown(view), ElementsAre("Home=Home", "Shop=Shop"));
}

TEST_F(ListTest, ALoadedTemplateReplacesOnlyThePlaceholdersThatStillWantIt) {
    addTemplate("Test/Late", "Probe:");
    SceneObject& view = bind(list, "CanvasAssetPathKeyedListBinder: {fallbackTemplate: '@Test/Other', "
                                   "subUITemplates: {own: '@Test/Row'}}");
    // Both rows first ask for the template at "Test/Late", which is their key. Then one keeps that
    // key with a new text and the other moves to "own", all before the load has ended. The late
    // template must take the first place with the fresh text and leave the second alone.
    fill({"Test/Late stale", "Test/Late changed"});
    rows->update(0, row("Test/Late fresh"));
    rows->update(1, row("own"));
    EXPECT_EQ(view.children().at(0)->name(), "Other");
    runFrames(3);
    EXPECT_THAT(shown(view), ElementsAre("Late=Test/Late fresh", "Row=own"));
}

TEST_F(ListTest, StaggeredItemsComeInOneAfterAnother) {
    addTemplate("Test/Growing", "Animation: {clips: {show: {scale: {0: 0, 0.05: 1}}}}");
    fill({"a", "b", "c"});
    SceneObject& view = bind(list, "CanvasAnimationListBinder: {subUITemplate: '@Test/Growing', interval: 0.5}");
    // Samples halfway between starts: with an interval of 0.5 the items begin at about 0, 0.5 and
    // 1.0, and their clip takes 0.05. At 0.25, 0.75 and 1.25 seconds, one, two and three items
    // have grown, with ample room for frame rounding.
    runSeconds(0.25);
    for (const int expected : {1, 2, 3}) {
        EXPECT_EQ(
            std::ranges::count_if(view.children(), [](auto* item) { return item->transform().localScale().x > 0; }),
            expected);
        runSeconds(0.5);
    }
}

TEST_F(ListTest, TheProgressIndicatorLiesOverTheLastLitPip) {
    addTemplate("Test/Pip", "{size: 40, Image: {}}");
    SimpleBar bar(0, 5);
    bar.setCurrent(2);
    SceneObject& view = bind(bar, R"(
children:
  Marker: {active: false}
  Pips: {size: [500, 40], RowLayout: {}, CanvasActiveInactiveImageProgressBinder: {template: '@Test/Pip', indicator: Marker}})");
    // Kept as a reference, so that the size check after updateMinMax sees the current children
    // rather than the first five.
    const auto& pips = view.find("Pips")->children();
    ASSERT_EQ(pips.size(), 5u);
    EXPECT_TRUE(view.find("Marker")->activeSelf());
    // With a current value of 2 the last lit pip is the second one, at index 1. Once the maximum
    // drops to 2 as well, the marker must be inactive.
    EXPECT_EQ(view.find("Marker")->transform().position(), pips[1]->transform().position());
    bar.updateMinMax(0, 2);
    EXPECT_EQ(pips.size(), 2u);
    EXPECT_FALSE(view.find("Marker")->activeSelf());
}

// One kind of virtualized list: its binder settings, the items per row, the height of the view and
// the number of copies its content must hold at any scroll position.
struct Virtualized {
    std::string binder;
    int columns;
    float viewportHeight;
    std::size_t copies;
};

class VirtualizedListTest : public ListTest, public testing::WithParamInterface<Virtualized> {};

TEST_P(VirtualizedListTest, HoldsFewCopiesAndShowsTheRightItemsWhereverItIsScrolled) {
    const auto& [binder, columns, viewportHeight, copies] = GetParam();
    for (int i = 0; i < 10'000; ++i)
        rows->add(row(i));
    SceneObject& view = bind(list, fmt::format("size: [340, {}]\nScrollRect: {{movement: Clamped}}\n"
                                               "children: {{Content: {{anchor: fill-top, {}}}}}",
                                               viewportHeight, binder));
    SceneObject& content = *view.find("Content");
    // Captured by reference in the check below, so a test step that resizes the view must set this
    // too before it calls the check.
    float height = viewportHeight;
    const auto expectRightItems = [&, columns = columns] {
        runFrames(2);
        std::map<int, std::string> byPlace;
        for (const Probe* item : content.getComponentsInChildren<Probe>()) {
            // Places are worked out from where a copy stands, not from sibling order, since copies
            // are reused while scrolling.
            const Engine::Vec2 centre =
                content.transform().inverseTransformPoint(item->rectTransform().worldBounds().center());
            // Local y runs downwards as negative values, and three columns have their centres at x
            // = -100, 0 and 100. A centre of (0, -250) gives row 2 and column 1, so place 2 * 3 +
            // 1 = 7.
            byPlace[static_cast<int>(-centre.y / 100) * columns +
                    (columns > 1 ? static_cast<int>((centre.x + 150) / 100) : 0)] = item->last();
        }
        const float top = content.rectTransform().anchoredPosition().y;
        // Rows seen by less than one unit at either edge are not demanded, which absorbs float
        // error. For top 0, height 450 and three columns, the end is ceil(4.49) * 3 = 15, so items
        // 0 to 14 are checked. The cap matters when the last row is not full or the list is short.
        const int end = std::min(ceilToInt((top + height - 1) / 100) * columns, rows->count());
        // Looking up a place without a copy adds an empty text there, which then fails the
        // comparison, so a hole in the view is reported like a wrong item.
        for (int i = floorToInt((top + 1) / 100) * columns; i < end; ++i)
            ASSERT_EQ(byPlace[i], textOf(rows->at(i))) << "item " << i << " of " << rows->count();
        // Copies outside the view may exist, but none may stand at a place past the last item.
        // With no rows left, this demands that no probe is found at all.
        ASSERT_TRUE(byPlace.empty() || byPlace.rbegin()->first < rows->count());
    };

    // Position 1 is the top and 0 the bottom. In one column at height 500, the content can move
    // 1,000,000 - 500 = 999,500 units, so 0.99987 lies about 130 units down, a little over one
    // item. The series thus mixes small steps, which can reuse most copies, with jumps across half
    // the list.
    for (const float position : {1.0f, 0.99987f, 0.9996f, 0.5f, 0.50013f, 0.0f}) {
        view.getComponent<Engine::ScrollRect>()->setNormalizedPosition(1, position);
        expectRightItems();
        EXPECT_EQ(content.children().size(), copies);
    }
    // The view stands at the bottom, so both edits happen near the items in sight. The insert must
    // come first: it raises the count to 10,001, which makes index 10,000 valid for the update.
    rows->insert(9998, row("inserted"));
    rows->update(10'000, row("updated"));
    expectRightItems();
    // A taller or shorter view takes as many more or fewer copies, wherever it stands.
    for (const float position : {0.5f, 0.0f}) {
        for (const float resized : {viewportHeight * 2, viewportHeight / 2 + 7, viewportHeight}) {
            height = resized;
            view.rectTransform().setSize(1, height);
            // Set again after the resize, because a new height changes the scroll range and with
            // it what the same position means.
            view.getComponent<Engine::ScrollRect>()->setNormalizedPosition(1, position);
            expectRightItems();
            // Twice the rows that fit, rounded up, times the columns. A 500 high view cut to 257
            // in one column needs 2 * 3 = 6 copies.
            EXPECT_EQ(content.children().size(), static_cast<std::size_t>(2 * ceilToInt(height / 100) * columns));
        }
    }
    // The view still stands at the far end, so each cut takes away the rows it was showing, down
    // to an empty list.
    for (const int remaining : {40, 7, 2, 0}) {
        rows->clearUntilRemaining(remaining);
        expectRightItems();
    }
}

TEST_F(ListTest, AVirtualizedListTakesTheStepOfItsItemsFromTheirProportionWhenTheyHaveOne) {
    struct Case {
        std::string itemTemplate;
        std::string across; ///< the list's settings across its axis
        // Expected distance from the top of item 0 to the top of item 1.
        float step;
    };
    addTemplate("Test/Wide", "{size: 100, Probe: {}, AspectFitter: {mode: WidthControlsHeight, ratio: 2}}");
    addTemplate("Test/Free", "{size: 100, Probe: {}, AspectFitter: {mode: HeightControlsWidth, ratio: 2}}");
    for (int i = 0; i < 10; ++i)
        rows->add(row(i));
    // Where the width sets the height at ratio 2, the step is half the width given to the item:
    // 340 / 2 = 170, with nothing taken off for the padding, and 240 / 2 = 120. An item that is
    // neither stretched nor given a width, or whose height sets its width, keeps the template's
    // 100.
    for (const auto& [itemTemplate, across, step] :
         {Case{"Test/Wide", "padding: [20, 0, 20, 0]", 170},
          Case{"Test/Wide", "expandOtherAxis: false, otherAxisSize: 240", 120},
          Case{"Test/Wide", "expandOtherAxis: false", 100}, Case{"Test/Free", "padding: [20, 0, 20, 0]", 100}}) {
        SceneObject& view = bind(list, fmt::format(R"(
size: [340, 950]
ScrollRect: {{movement: Clamped}}
children: {{Content: {{anchor: fill-top, CanvasInfiniteListBinder: {{subUITemplate: '@{}', {}}}}}}})",
                                                   itemTemplate, across));
        runFrames(2);
        std::map<std::string, float> tops;
        for (const Probe* item : view.getComponentsInChildren<Probe>())
            tops[item->last()] = item->rectTransform().worldBounds().yMax();
        EXPECT_NEAR(tops.at("0") - tops.at("1"), step, 0.01f) << itemTemplate << ", " << across;
        view.destroy();
    }
}

TEST_F(ListTest, AVirtualizedGridCentresItsRowsCountingTheSpacingAfterEachCell) {
    for (int i = 0; i < 10; ++i)
        rows->add(row(i));
    // Each cell counts as 110 wide, the last in a row included. Four take 440 of 540, which leaves
    // 100, so 50 on the left; a fifth would need 550. With a limit of three, 330 are taken and 210
    // are left, so 105. Leaving out the last spacing would give 55 and 110.
    for (const auto& [limit, perRow, left] : {std::tuple(-1, 4, 50.0f), {3, 3, 105.0f}}) {
        SceneObject& view = bind(list, fmt::format(R"(
size: [540, 950]
ScrollRect: {{movement: Clamped}}
children: {{Content: {{anchor: fill-top, CanvasInfiniteGridListBinder: {{subUITemplate: '@Test/Row', cellSize: [100, 100],
    spacing: [10, 10], maxBatchSize: {}}}}}}})",
                                                   limit));
        runFrames(2);
        const Engine::Rect content = view.find("Content")->rectTransform().worldBounds();
        std::map<std::string, Engine::Rect> boxes;
        for (const Probe* item : view.getComponentsInChildren<Probe>())
            boxes[item->last()] = item->rectTransform().worldBounds();
        EXPECT_NEAR(boxes.at("0").x - content.x, left, 0.01f) << limit;
        // The item with index `perRow` is the first of the second row, so it must share the left
        // edge of item 0 and lie one cell and one spacing lower. This also proves how many cells
        // the first row took.
        EXPECT_NEAR(boxes.at(std::to_string(perRow)).x - content.x, left, 0.01f) << limit;
        EXPECT_NEAR(boxes.at("0").yMax() - boxes.at(std::to_string(perRow)).yMax(), 110, 0.01f) << limit;
        view.destroy();
    }
}

TEST_F(ListTest, AVirtualizedListShowsTheRightItemsAcrossOrFromItsFarEnd) {
    for (int i = 0; i < 500; ++i)
        rows->add(row(i));
    for (const bool horizontal : {false, true}) {
        for (const bool reversed : {false, true}) {
            SceneObject& view = bind(list, fmt::format(R"(
size: {}
ScrollRect: {{movement: Clamped, horizontal: {}, vertical: {}}}
children: {{Content: {{anchor: {}, CanvasInfiniteListBinder: {{subUITemplate: '@Test/Row', axis: {}, reverseSiblingOrder: {}}}}}}})",
                                                       horizontal ? "[950, 340]" : "[340, 950]", horizontal,
                                                       !horizontal, horizontal ? "fill-left" : "fill-top",
                                                       horizontal ? "Horizontal" : "Vertical", reversed));
            const Engine::RectTransform& content = view.find("Content")->rectTransform();
            // How far item `index` lies from the start of the content: the left or the top, or the other end.
            const auto boxOf = [&](int index) {
                // Measured on every call, since the content moves with each scroll and grows with
                // each insert.
                const Engine::Rect whole = content.worldBounds();
                const float length = horizontal ? whole.width : whole.height;
                // Reversed lists count from the far end: with 500 items the length is 50,000, so
                // item 0 starts at 49,900 and item 499 at 0.
                const float from = reversed ? length - 100 * float(index + 1) : 100 * float(index);
                return horizontal ? Engine::Rect{whole.x + from, whole.y, 100, whole.height}
                                  : Engine::Rect{whole.x, whole.yMax() - from - 100, whole.width, 100};
            };
            std::mt19937 random(3);
            for (int step = 0; step < 30; ++step) {
                // The first two steps go to the two ends, positions 0 and 1; the rest are random
                // thousandths between them, both ends included.
                view.getComponent<Engine::ScrollRect>()->setNormalizedPosition(
                    horizontal ? 0 : 1, step < 2 ? float(step) : static_cast<float>(random() % 1001) / 1000);
                // Every fifth step inserts a row, six for each view. The rows are shared by the
                // four combinations and are not reset, so the last one ends with 524.
                if (step % 5 == 4)
                    rows->insert(static_cast<int>(random() % rows->count()), row(fmt::format("new {}", step)));
                runFrames(2);
                const auto corner = [](const Engine::Rect& box) {
                    // Rounding to whole units turns the corner into a key that can be compared
                    // exactly in spite of small float differences between the computed box and the
                    // real one.
                    const glm::ivec2 at(glm::round(box.min()));
                    return std::pair(at.x, at.y);
                };
                std::map<std::pair<int, int>, std::string> shownAt;
                for (const Probe* item : content.sceneObject().getComponentsInChildren<Probe>())
                    shownAt[corner(item->rectTransform().worldBounds())] = item->last();
                const Engine::Rect viewed = view.rectTransform().worldBounds();
                // Goes through all rows but demands a copy only for those whose computed box meets
                // the view. A missing copy reads as an empty text and fails.
                for (int i = 0; i < rows->count(); ++i) {
                    const Engine::Rect box = boxOf(i);
                    if (box.overlaps(viewed)) {
                        ASSERT_EQ(shownAt[corner(box)], textOf(rows->at(i)))
                            << (horizontal ? "across" : "down") << (reversed ? ", reversed" : "") << ", step " << step;
                    }
                }
            }
            view.destroy();
        }
    }
}

// The copies follow from twice the rows that fit, rounded up: 2 * 5 = 10 for 500, 2 * 1 = 2 for a
// view lower than one item, and 2 * 5 * 3 = 30 for 450 in three columns.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VirtualizedListTest,
    testing::Values(Virtualized{"CanvasInfiniteListBinder: {subUITemplate: '@Test/Row'}", 1, 500, 10},
                    Virtualized{"CanvasInfiniteListBinder: {subUITemplate: '@Test/Row'}", 1, 90, 2},
                    Virtualized{"CanvasInfiniteGridListBinder: {subUITemplate: '@Test/Row'}", 3, 450, 30}));

} // namespace
} // namespace ZuRuntime::UI
