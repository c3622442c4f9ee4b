/*
 * Checks the property tree that links UI elements to their views. An element writes values into a
 * map under routes such as "row/label.text"; attaching moves a subtree's values into the parent's
 * map, while splicing copies them into several maps and keeps the copies up to date. Scopes in the
 * view pass the writes on to listeners, for which `Probe` components stand in, recording what they
 * hear and sending callbacks back. Other tests cover value conversion, scopes with plain keys, the
 * search for keys without a binder, and sequences that publish their items as a list property.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/time/date_time.h"
#include "ui/core/element_map.h"
#include "ui/core/expanding_sequence.h"
#include "ui/core/property_map.h"
#include "ui/core/scope.h"
#include "ui/core/sub_element.h"
#include "ui/core/unbound_keys.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/support/probe.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime::UI {
namespace {

using Engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

// Gives one line for each key in the map's own order, for example "row/label.text=early", so a
// test can compare a whole map at once.
std::vector<std::string> contentOf(const UIElement& element) {
    std::vector<std::string> lines;
    for (const RouteKey key : element.map()->keys())
        lines.push_back(key.toString() + "=" + element.map()->find(key)->toText());
    return lines;
}

// An empty path means the view itself. The path must lead to an object with a `Probe`, since
// nothing is checked before the dereference.
Probe& probe(SceneObject& view, std::string_view path) {
    return *view.find(path)->getComponent<Probe>();
}

using ElementTest = UITest;

TEST_F(ElementTest, RoutesAreTheSameHoweverTheyAreBuilt) {
    using namespace UIRouter;
    const RouteCode a = getRouteCode(0, "a"), ab = getRouteCode(a, "b"), bc = getRouteCode(getRouteCode(0, "b"), "c");
    // Joining appends one route to the other: a and b/c give a/b/c. Connecting needs the first to
    // end in the name the second starts with and counts it once, so a/b and b/c give a/b/c too,
    // while a and b/c share no name and throw.
    EXPECT_EQ(joinRoutes(a, bc), getRouteCode(ab, "c"));
    EXPECT_EQ(connectRoutes(ab, bc), getRouteCode(ab, "c"));
    EXPECT_THROW(connectRoutes(a, bc), InvalidOperationException);
    // An empty name adds no step, and route 0 is the root, above every route tested here.
    EXPECT_EQ(getRouteCode(ab, ""), ab);
    EXPECT_TRUE(isSubRoute(a, ab) && isSubRoute(0, ab));
    EXPECT_FALSE(isSubRoute(ab, a));
}

TEST_F(ElementTest, NumbersConvertAndNothingElseDoes) {
    EXPECT_EQ(PropertyValue(3).as<float>(), 3);
    // A number too large for the target type stops at its limit. A plain C++ cast from 1e30 to
    // `int` would be undefined.
    EXPECT_EQ(PropertyValue(1e30).as<int>(), INT_MAX);
    EXPECT_EQ(PropertyValue(TimeSpan::fromHours(1)).as<std::string>(), "01:00:00");
    EXPECT_EQ(PropertyValue().as<ItemListPtr>(), nullptr);
    // Text is not parsed, even when it spells a number, and a boxed value does not turn into a
    // list; only the empty value above reads as a null list.
    EXPECT_THROW(PropertyValue("3").as<int>(), InvalidCastException);
    EXPECT_THROW(PropertyValue::boxed(3).as<ItemListPtr>(), InvalidCastException);
}

TEST_F(ElementTest, ASubtreeTakesItsPropertiesAlongWhenItIsAttached) {
    UIElement root, child;
    TextElement& grandchild = child.add<TextElement>("label", "early");
    // Holds on to the map the child had while it stood alone, to show further down that attaching
    // emptied it and did not merely copy it.
    const PropertyMapPtr childMap = child.map();
    root.attachSubMap(child, "row");
    EXPECT_THAT(contentOf(root), ElementsAre("row/label.text=early"));
    grandchild.setText(12);
    EXPECT_THAT(contentOf(root), ElementsAre("row/label.text=12"));
    EXPECT_EQ(childMap->count(), 0);
    // An element has one parent at most, and the next line would make the root a descendant of
    // itself; both are refused.
    EXPECT_THROW(child.attachTo(root, "again"), InvalidOperationException);
    EXPECT_THROW(root.attachTo(grandchild), InvalidOperationException);
}

TEST_F(ElementTest, ASpliceMirrorsUntilItIsDetachedOrItsTargetEnds) {
    TextElement source("a");
    UIElement first, second;
    // The same source is mirrored under "coin" in one target and at the top level of the other, so
    // the same text shows under two different routes.
    first.spliceSubMap(source, "coin");
    second.spliceSubMap(source);
    // This target dies at the end of the statement. The write that follows has to pass over it.
    std::make_unique<UIElement>()->spliceSubMap(source, "gone");
    source.setText("b");
    EXPECT_THAT(contentOf(first), ElementsAre("coin.text=b"));
    source.detachFrom(first);
    source.setText("c");
    EXPECT_THAT(contentOf(first), IsEmpty());
    EXPECT_THAT(contentOf(second), ElementsAre("text=c"));
    source.detachAll();
    EXPECT_THAT(contentOf(second), IsEmpty());
    // Having been spliced, the source cannot be attached, even with all its mirrors gone.
    EXPECT_THROW(source.attachTo(first), InvalidOperationException);
}

TEST_F(ElementTest, BindersHearEveryWriteOfTheirOwnRouteAndNoRemoval) {
    UIElement screen;
    UIElement& row = screen.add("row");
    TextElement& label = row.add<TextElement>("label", "first");
    SceneObject& view = bind(screen, R"(
children:
  row:
    ZuNamespaceScope:
    Probe:
    children:
      Caption: {ZuNamespaceScope: {namespace: label}, Probe: {}})");
    // Writes the value that is already there, and the probe has to hear it again: writes are not
    // filtered by equality. The removal after it stays silent, so "first" is heard twice and
    // nothing else. The probe on the row hears none of this, because the text belongs to the route
    // below its own.
    label.setText("first");
    label.removeProperty("text");
    EXPECT_THAT(probe(view, "row/Caption").heard, ElementsAre("first", "first"));
    EXPECT_THAT(probe(view, "row").heard, IsEmpty());

    row.setEnabled(false);
    EXPECT_FALSE(view.find("row")->activeSelf());
    row.setEnabled(true);
    EXPECT_TRUE(view.find("row")->activeSelf());

    // Neither write is heard between the mark and the restart. The restart then delivers the
    // current value once, so "missed" never arrives.
    probe(view, "row/Caption").markRestart();
    label.setText("missed");
    label.setText("latest");
    probe(view, "row/Caption").restart();
    EXPECT_THAT(probe(view, "row/Caption").heard, ElementsAre("first", "first", "latest"));
}

// The corrector is registered first and writes "right" while "wrong" is still being delivered. If
// delivery then went on with the old value, the viewer would hear "wrong" last and show it.
TEST_F(ElementTest, AWriteFromAListenerWinsForThoseAfterIt) {
    TextElement label;
    ZuScope& scope = *bind(label, "{}").getComponent<ZuScope>();
    std::string shown;
    const Registration corrector = scope.monitorProperty("text", [&](const PropertyValue& value) {
        if (value.toText() == "wrong")
            label.setText("right");
    });
    const Registration viewer = scope.monitorProperty("text", [&](const PropertyValue& v) { shown = v.toText(); });
    label.setText("wrong");
    EXPECT_EQ(shown, "right");
}

TEST_F(ElementTest, AMirrorMovesItsListenersToEachNewTarget) {
    TextElement a, b;
    TextElement& name = a.add<TextElement>("name", "a");
    b.setText("b");
    SceneObject& viewA = bind(a, "children: {name: {ZuNamespaceScope: {}}}");
    SceneObject& mirror = instantiate("{ZuMirrorScope: {}, Probe: {}}");
    runFrames();
    // Setting a target delivers its current text at once, which gives "a" here and "b" from the
    // next line.
    mirror.getComponent<ZuMirrorScope>()->setTarget(viewA.find("name")->getComponent<ComponentScope>());
    mirror.getComponent<ZuMirrorScope>()->setTarget(bind(b, "{}").getComponent<ZuScope>());
    // The mirror has moved on to the other view by now, so a write to its former target must not
    // reach it.
    name.setText("unheard");
    EXPECT_THAT(probe(mirror, "").heard, ElementsAre("a", "b"));
}

TEST(AdaptorScopes, PlainKeysAreWrittenToldAndReplacedByName) {
    std::vector<std::string> told;
    AdaptorScope scope(
        [&](const std::string& key, const PropertyValue& value) { told.push_back(key + "=" + value.toText()); });
    // A null on its own leaves the scope untouched and tells nobody, unlike a null in a set of
    // properties, which removes the key as shown further down.
    scope.setProperty("a", PropertyValue());
    EXPECT_FALSE(scope.contains("a")) << "a null value changes nothing";
    scope.setProperty("a", 1);
    scope.setProperty("a", 2);
    // Adding stores the value without telling the listener and refuses a key that exists. Setting
    // replaces and tells, so the log holds the two writes to "a" alone.
    scope.addProperty("b", "x");
    EXPECT_THROW(scope.addProperty("b", "y"), ArgumentException);
    EXPECT_THAT(told, ElementsAre("a=1", "a=2"));

    scope.addProperty("c", true);
    scope.setProperty(AdaptorScope::Properties{{"a", PropertyValue()}, {"b", "z"}});
    EXPECT_THAT(scope.getKeys(), testing::UnorderedElementsAre("b", "c"))
        << "a key given no value goes, the others stay";
    EXPECT_EQ(scope.getProperty("b").toText(), "z");
    // A key that is gone reads as null and does not throw, whereas asking for a callback under a
    // key that holds text does.
    EXPECT_TRUE(scope.getProperty("a").isNull());
    EXPECT_THROW(scope.getCallback("b"), Exception);
    scope.dispose();
    EXPECT_TRUE(scope.getKeys().empty());
}

TEST_F(ElementTest, ACallbackKeepsItsRowAliveAndEndsWithIt) {
    auto row = std::make_shared<UIElement>();
    const std::weak_ptr<UIElement> watch = row;
    int clicks = 0;
    ButtonElement& button = row->add<ButtonElement>("");
    // The click replaces its own callback and then drops the last owner of the row, so both the
    // running closure and the row have to be kept alive until it returns. Had the row died early,
    // the sum would be 100 and not 1.
    button.setLeftClick([&] {
        button.setLeftClick([&] { ++clicks; });
        row = nullptr;
        clicks += watch.expired() ? 100 : 1;
    });
    Probe& binder = probe(bind(*row, "Probe:"), "");
    binder.dispatch(BinderProperty::leftClickCallback);
    // The row ended with the first call, so this one must run nothing; the replacement callback
    // would have made the count 2.
    binder.dispatch(BinderProperty::leftClickCallback);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ElementTest, UnboundKeysAreThoseThatNoBinderWatches) {
    UIElement screen;
    screen.add<TextElement>("title", "watched");
    screen.add<TextElement>("titel", "misspelt");
    screen.add<ButtonElement>("deadButton", [] {});
    // Shares its route with the text above. One probe at "title" accounts for both keys, the text
    // and the click.
    screen.add<ButtonElement>("title", [] {});
    UIElement& hidden = screen.add("hidden");
    hidden.setEnabled(false);
    hidden.add<TextElement>("inner", "not started yet");
    // Its binder exists in the view, below an inactive object. Such a key must not be reported as
    // unbound in either kind of search.
    screen.add("boss").add<TextElement>("leave", "in a mode not shown yet");
    const Engine::SceneObject& view = bind(screen, R"(
children:
  title: {ZuNamespaceScope: {}, Probe: {}}
  hidden: {ZuNamespaceScope: {}, CanvasBinder: {}}
  Boss:
    active: false
    children:
      boss: {ZuNamespaceScope: {}, children: {leave: {ZuNamespaceScope: {}, Probe: {}}}})");
    EXPECT_THAT(findUnboundKeys(), ElementsAre("Root: deadButton.leftClickCallback", "Root: titel.text"))
        << "the mode's binder has yet to start";

    // The hidden part's binder has yet to start: the whole view is looked at only when asked for.
    const auto withHidden =
        ElementsAre("Root: deadButton.leftClickCallback", "Root: hidden/inner.text", "Root: titel.text");
    EXPECT_THAT(findUnboundKeys(KeyReach::WholeViews), withHidden);
    EXPECT_THAT(findUnboundKeys(KeyReach::WholeViews), withHidden) << "the binders are let go after each check";
    hidden.setEnabled(true); // and the binder, let go, starts as usual once shown
    view.findDescendant("Boss")->setActive(true);
    runFrames();
    // Everything has started now, so the ordinary search sees as much as the search of whole views
    // did: "inner" has no binder at all, and "leave" has found its own.
    EXPECT_THAT(findUnboundKeys(), withHidden);
}

TEST_F(ElementTest, ExpandingSequencesGrowUntilTheyShowEverything) {
    std::vector<std::shared_ptr<UIElement>> items;
    while (items.size() < 23)
        items.push_back(std::make_shared<UIElement>());
    // Starts with ten items and grows by five at each request: 10, 15, 20, then 23 because no more
    // exist. A further request changes nothing.
    FixedExpandingUISequence<UIElement> fixed(10, 5);
    fixed.setSequence(items);
    for (const int expected : {10, 15, 20, 23, 23}) {
        EXPECT_EQ(fixed.getProperty("list").as<ItemListPtr>()->count(), expected);
        invoke(fixed, BinderProperty::scrollExpandCallback, {4});
    }
    AutoExpandingUISequence<UIElement> paged;
    // The view tells how many items it has room for before the sequence arrives. With six, one
    // request to expand brings the slice to 18 of the 23 items, three times that number.
    invoke(paged, BinderProperty::scrollGetItemCountCallback, {6});
    paged.setSequence(items);
    invoke(paged, BinderProperty::scrollExpandCallback, {6});
    EXPECT_EQ(paged.slicedCount(), 18);
}

// The same element sits under the number 7 in two containers and under the text "7" in the third.
// All of them have to publish the same list entry, the element's map with the key as text, and an
// empty list once cleared.
TEST_F(ElementTest, KeyedContainersPublishTheTextOfEachKey) {
    const auto element = std::make_shared<TextElement>();
    const auto listOf = [](const UIElement& list) { return list.getProperty("list").as<ItemListPtr>()->toVector(); };
    UIKeyValueSequence<TextElement, int> pairs;
    pairs.setSequence({{7, element}});
    UIElementMap<TextElement> byName;
    byName.setMap(std::vector<UIElementMap<TextElement>::Pair>{{"7", element}});
    SubUIKeyedElement<TextElement, int> slot;
    slot.set(7, element);
    for (const UIElement* list : std::initializer_list<UIElement*>{&pairs, &byName, &slot})
        EXPECT_THAT(listOf(*list), ElementsAre(ListItem{element->map(), "7"}));
    pairs.clear();
    byName.clearMap();
    slot.unset();
    for (const UIElement* list : std::initializer_list<UIElement*>{&pairs, &byName, &slot})
        EXPECT_THAT(listOf(*list), IsEmpty());
}

} // namespace
} // namespace ZuRuntime::UI
