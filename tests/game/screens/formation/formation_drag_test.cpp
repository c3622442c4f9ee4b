/*
 * Presses, holds, moves and releases a pointer on a small view to test how a card is lifted out of
 * a scrolling list. The fixture binds the view to UI elements whose callbacks write begin, drop
 * and end into one shared log, and the tests compare that log, the scroll position and the figure.
 * send() injects an event and runs frames before the next, since the gestures depend on order: a
 * press, game time for the hold, moves, then a release or an interruption.
 */
#include "engine/host.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time.h"
#include "game/screens/components.h"
#include "ui/layout/rect_following.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using ::testing::ElementsAre;
using Kind = Engine::HostEvent::Kind;

/// A card in a scrolling list, a slot to drop on, and a figure that follows the lifted card.
class FormationDragTest : public UITest {
protected:
    FormationDragTest() {
        // The components have to be registered before bind(), as the text below names them. The
        // names card and slot tie the objects to the elements in root, and Drag is the id by which
        // the figure follows the card's request.
        registerScreenComponents(registry());
        card.setCallback(BinderProperty::beginDragCallback, [this] { told.push_back("begin"); });
        card.setCallback(BinderProperty::endDragCallback, [this] { told.push_back("end"); });
        slot.setCallback(BinderProperty::dropCallback, [this] { told.push_back("drop"); });
        view = &bind(root, R"(
size: [1080, 1920]
Canvas: {}
Image: {}
children:
  List:
    anchor: top
    size: [600, 400]
    ScrollRect: {movement: Unrestricted, inertia: false}
    HitArea:
    children:
      Content:
        anchor: fill-top
        height: 2000
        children:
          card: {ZuNamespaceScope: {}, size: 200, Image: {}, FormationUICharacterDragBinder: {requestId: Drag}}
  slot: {ZuNamespaceScope: {}, anchor: bottom, size: 300, Image: {}, FormationUISlotDropBinder: {}}
  Figure: {size: 50, FormationUIDragModelScopeObserver: {id: Drag}}
)");
    }

    Engine::SceneObject& named(std::string_view name) {
        // The search takes in inactive objects because the figure is inactive until a card is
        // lifted. An unknown name throws, so no caller handles null.
        for (auto* transform : view->getComponentsInChildren<Engine::RectTransform>(Engine::Search::IncludeInactive))
            if (transform->sceneObject().name() == name)
                return transform->sceneObject();
        throw std::runtime_error("no " + std::string(name));
    }
    Engine::Vec2 centreOf(std::string_view name) { return named(name).rectTransform().worldBounds().center(); }
    void send(Kind kind, Engine::Vec2 position) {
        host().inject({.kind = kind, .position = position});
        runFrames();
    }
    float contentTop() { return (&named("Content"))->rectTransform().anchoredPosition().y; }

    // root stands first because card and slot are made from it, and members are initialised in the
    // order they are declared.
    UIElement root;
    UIElement& card = root.add("card");
    UIElement& slot = root.add("slot");
    Engine::SceneObject* view = nullptr;
    std::vector<std::string> told;
};

TEST_F(FormationDragTest, MovingBeforeTheHoldScrollsTheListAndLiftsNothing) {
    const Engine::Vec2 start = centreOf("card");
    send(Kind::PointerMove, start);
    send(Kind::PointerDown, start);
    for (int step = 1; step <= 5; ++step)
        send(Kind::PointerMove, start + Engine::Vec2(0, 20.f * static_cast<float>(step)));
    send(Kind::PointerUp, start + Engine::Vec2(0, 100));
    // Waits longer than a hold after the release, so a lift that was merely late would show up in
    // the log.
    runSeconds(1.5);
    EXPECT_THAT(told, ::testing::IsEmpty());
    EXPECT_GT(contentTop(), 50);
    EXPECT_FALSE((&named("Figure"))->activeSelf());
}

TEST_F(FormationDragTest, AHeldCardLiftsDropsOnTheSlotUnderTheFingerAndThenEnds) {
    const Engine::Vec2 start = centreOf("card");
    send(Kind::PointerMove, start);
    send(Kind::PointerDown, start);
    runSeconds(1.2);
    EXPECT_THAT(told, ElementsAre("begin"));
    EXPECT_TRUE((&named("Figure"))->activeSelf());

    const Engine::Vec2 target = centreOf("slot");
    // Five equal steps; the last is 5 / 5 of the way, so the figure can be compared with the
    // slot's centre exactly.
    for (int step = 1; step <= 5; ++step)
        send(Kind::PointerMove, start + (target - start) * (static_cast<float>(step) / 5));
    EXPECT_EQ((&named("Figure"))->transform().position(), target); // it follows the finger
    send(Kind::PointerUp, target);
    EXPECT_THAT(told, ElementsAre("begin", "drop", "end"));
    EXPECT_FALSE((&named("Figure"))->activeSelf());
    EXPECT_EQ(contentTop(), 0); // the lift did not scroll
}

TEST_F(FormationDragTest, ACardHeldStillAndReleasedOnItselfStillEndsItsDrag) {
    const Engine::Vec2 start = centreOf("card");
    send(Kind::PointerMove, start);
    send(Kind::PointerDown, start);
    runSeconds(1.2);
    send(Kind::PointerUp, start);
    EXPECT_THAT(told, ElementsAre("begin", "end")); // nothing to drop on there
    EXPECT_EQ(ScopeRequest::claimant("Drag"), nullptr);
}

TEST_F(FormationDragTest, ADragCutShortByTheWindowDropsNothing) {
    // The window loses its focus, or the game is paused, with a card lifted over the slot: the press ends, but the
    // finger was never lifted there.
    for (const Kind cut : {Kind::FocusLost, Kind::Pause}) {
        told.clear();
        const Engine::Vec2 start = centreOf("card");
        send(Kind::PointerMove, start);
        send(Kind::PointerDown, start);
        runSeconds(1.2);
        const Engine::Vec2 target = centreOf("slot");
        for (int step = 1; step <= 5; ++step)
            send(Kind::PointerMove, start + (target - start) * (static_cast<float>(step) / 5));
        send(cut, target);
        EXPECT_THAT(told, ElementsAre("begin", "end")) << static_cast<int>(cut);
        EXPECT_EQ(ScopeRequest::claimant("Drag"), nullptr);
        send(Kind::PointerUp, target);
        EXPECT_THAT(told, ElementsAre("begin", "end")) << "the release after it is nobody's";
        // Each interruption gets its counterpart, so the next round begins with the host running
        // and focused.
        host().inject({.kind = cut == Kind::Pause ? Kind::Resume : Kind::FocusGained});
        runFrames();
    }
}

TEST_F(FormationDragTest, TheHoldIsTimedInGameTime) {
    Engine::Time::setTimeScale(0.5f);
    const Engine::Vec2 start = centreOf("card");
    send(Kind::PointerMove, start);
    send(Kind::PointerDown, start);
    runSeconds(1.2); // 0.6 s of game time
    EXPECT_THAT(told, ::testing::IsEmpty());
    // Another second adds 0.5 s, 1.1 s of game time in all, so the hold must lie between 0.6 and
    // 1.1 s.
    runSeconds(1);
    EXPECT_THAT(told, ElementsAre("begin"));
    send(Kind::PointerUp, start);
    // The scale is global and would slow the tests that follow.
    Engine::Time::setTimeScale(1);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
