/*
 * Plays the part of a person at the device by injecting pointer, key, text and focus events into
 * the host and running frames between them. Targets are found through the event system, so a tap
 * is aimed only where a press would arrive, and waiting for a target is done by running the game
 * on. The random part picks among these same gestures with the player's own generator. Its draws
 * must keep their number and order, or a seed no longer replays the same session.
 */
#include "playtest/player.h"

#include "engine/input/event_system.h"
#include "playtest/screen.h"
#include "playtest/step_failure.h"
#include "ui/core/scope.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"

#include <fmt/core.h>

namespace Playtest {

using Engine::EventSystem;
using Engine::SceneObject;
using Engine::Vec2;
using Kind = Engine::HostEvent::Kind;

namespace {

// Measured in the game's virtual time, since the waiting is done by GameRun::runUntil.
constexpr double patienceSeconds = 5;
constexpr int dragFrames = 12;

// Goes by the order of the list: callers that want a random object shuffle it first. An empty list
// gives no point.
std::optional<Vec2> firstReachable(const std::vector<SceneObject*>& objects) {
    for (const SceneObject* object : objects) {
        if (const std::optional<Vec2> point = EventSystem::instance().reachablePoint(*object))
            return point;
    }
    return std::nullopt;
}

/// The longest hide clip of a popup, with room to spare.
constexpr double hideSeconds = 1;

/// The root of a popup's view; null while it has none.
SceneObject* viewOf(const ZuRuntime::UI::PopupPanelElement& popup) {
    const ZuRuntime::UI::ZuScope* scope = ZuRuntime::UI::UIRoot::instance().findPanel(popup.panelPath());
    return scope ? &scope->sceneObject() : nullptr;
}

/// The shown objects of that name inside `view`.
std::vector<SceneObject*> shownWithin(const SceneObject& view, std::string_view name) {
    std::vector<SceneObject*> found = shownObjects();
    std::erase_if(found, [&](const SceneObject* object) { return object->name() != name || !object->isWithin(view); });
    return found;
}

// Compares paths rather than pointers, so it can still be asked about a popup that has since left
// the stack.
bool isOnStack(const std::string& panelPath) {
    const auto& stack = ZuRuntime::UI::PopupPanelElement::popupUIStack();
    return std::any_of(stack.begin(), stack.end(), [&](const auto* popup) { return popup->panelPath() == panelPath; });
}

} // namespace

// The condition stores the point it finds, so the point returned belongs to the last frame run.
// After a timeout the objects are looked up again, to tell a path that is not shown from one that
// something covers.
Vec2 Player::reach(const std::string& path) {
    std::optional<Vec2> point;
    if (game.runUntil([&] { return (point = firstReachable(findShown(path))).has_value(); }, patienceSeconds))
        return *point;

    const std::vector<SceneObject*> shown = findShown(path);
    if (shown.empty())
        throw StepFailure(fmt::format("{} is not shown", path));
    // Only the first object's centre is tested here, although any of the objects could have been
    // reached at another point.
    const SceneObject* cover = EventSystem::instance().hitTest(shown.front()->rectTransform().worldBounds().center());
    throw StepFailure(
        fmt::format("{} cannot be reached: a press there hits {}", path, cover ? cover->path() : "nothing"));
}

// One frame per call. Events that must arrive in the same frame are injected directly beforehand,
// and the last of the group is sent.
void Player::send(Engine::HostEvent event) {
    game.host().inject(std::move(event));
    game.runFrame();
}

// The pointer is moved to the point in the same frame as the press. One more frame runs after the
// one that takes the release.
void Player::hold(Vec2 point, double seconds) {
    game.host().inject({.kind = Kind::PointerMove, .position = point});
    send({.kind = Kind::PointerDown, .position = point});
    game.runFor(seconds);
    send({.kind = Kind::PointerUp, .position = point});
    game.runFrame();
}

void Player::drag(Vec2 from, Vec2 to, double holdSeconds) {
    game.host().inject({.kind = Kind::PointerMove, .position = from});
    send({.kind = Kind::PointerDown, .position = from});
    if (holdSeconds > 0)
        game.runFor(holdSeconds);
    // Counting from 1 to 12 makes the first step 1/12 of the way and the last exactly `to`, so the
    // pointer is already there when it is released.
    for (int frame = 1; frame <= dragFrames; ++frame)
        send({.kind = Kind::PointerMove, .position = glm::mix(from, to, static_cast<float>(frame) / dragFrames)});
    send({.kind = Kind::PointerUp, .position = to});
    game.runFrame();
}

void Player::turnWheel(Vec2 point, float notches) {
    game.host().inject({.kind = Kind::PointerMove, .position = point});
    send({.kind = Kind::Wheel, .position = point, .wheel = {0, notches}});
}

void Player::pressKey(Engine::Key key) {
    send({.kind = Kind::KeyDown, .key = key});
    send({.kind = Kind::KeyUp, .key = key});
}

void Player::type(const std::string& text) {
    send({.kind = Kind::Text, .text = text});
}

// The clock is moved between the pause and the resume, with no frame run in between, so the game
// meets the whole absence at once on its return.
void Player::stayAway(double seconds) {
    game.host().inject({.kind = Kind::FocusLost});
    send({.kind = Kind::Pause});
    game.skipTime(seconds);
    game.host().inject({.kind = Kind::Resume});
    send({.kind = Kind::FocusGained});
}

bool Player::closeTopPopup(int way) {
    const auto& stack = ZuRuntime::UI::PopupPanelElement::popupUIStack();
    if (stack.empty())
        return false;
    // Copied, since the checks after the press need the path when the popup may be gone.
    const std::string panelPath = stack.back()->panelPath();
    const SceneObject* view = viewOf(*stack.back());
    if (!view)
        return false;
    // A popup that is still fading out in front may cover the way for a moment.
    std::optional<Vec2> point;
    // The back key needs no point and skips this wait. The other two ways wait for the close
    // button or the dim layer to become reachable, and give up with false.
    if (way != 1 &&
        !game.runUntil(
            [&] { return (point = firstReachable(shownWithin(*view, way == 0 ? "closeButton" : "Dim"))).has_value(); },
            patienceSeconds))
        return false;
    if (way == 1)
        pressKey(Engine::Key::Escape);
    else
        tap(*point);

    // A popup that has left the stack must be gone once its hide has played, or it takes every later tap.
    const auto isStuck = [&] {
        // Looked up anew by path in each check, as the earlier view may have been destroyed by
        // then.
        const ZuRuntime::UI::ZuScope* shown = ZuRuntime::UI::UIRoot::instance().findPanel(panelPath);
        return !isOnStack(panelPath) && shown && firstReachable(shownWithin(shown->sceneObject(), "Dim"));
    };
    // Holds at once if the popup is still on the stack, for instance because it ignored the press:
    // that counts as pressed, not as stuck.
    if (!game.runUntil([&] { return !isStuck(); }, hideSeconds))
        throw StepFailure(panelPath + " has left the popups but stays up, taking every tap");
    return true;
}

void Player::fumble(bool holds) {
    if (random.chance(0.3f) && closeTopPopup(random.next(3)))
        return game.runFor(random.chance(0.4f) ? 0 : random.range(0.0, 0.6));
    // Of 100 rolls, 72 press a control, 8 tap any point, 12 drag and 8 press the back key. This is
    // also reached when the popup in front could not be closed.
    const int roll = random.next(100);
    // Without holds the draws are those of the runs before holds came, so that an old seed plays the same game.
    const double pressSeconds = holds && random.chance(0.3f) ? random.range(0.3, 3.0) : 0;
    if (roll < 72) {
        hold(randomControl(), pressSeconds);
    } else if (roll < 80) {
        tap(randomPoint());
    } else if (roll < 92) {
        // Odd rolls start on a control and even ones anywhere: 81 on a control, 80 on any point.
        const Vec2 from = roll % 2 ? randomControl() : randomPoint();
        drag(from, randomPoint(), std::min(pressSeconds, 1.0));
    } else {
        pressKey(Engine::Key::Escape);
    }
    // Often no pause at all: the faults worth finding are in the middle of transitions.
    game.runFor(random.chance(0.4f) ? 0 : random.range(0.0, 0.6));
}

Vec2 Player::randomPoint() {
    // The braces fix the order of the two draws, x before y, so a seed gives the same points
    // everywhere.
    return Vec2(game.host().screenSize()) * Vec2{random.value(), random.value()};
}

Vec2 Player::randomControl() {
    std::vector<SceneObject*> controls = shownObjects();
    std::erase_if(controls, [](const SceneObject* object) {
        return !object->getComponent<Engine::IPointerClickHandler>() &&
               !object->getComponent<Engine::IPointerDownHandler>();
    });
    // Shuffling first makes the first reachable control a random one, without testing the reach of
    // all of them.
    random.shuffle(controls);
    const std::optional<Vec2> point = firstReachable(controls);
    return point ? *point : randomPoint();
}

} // namespace Playtest
