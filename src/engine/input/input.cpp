/*
 * Keeps the touches and held keys that other code polls, by replaying the host's events once per
 * frame. update() first ages the state of the previous frame and then applies the new events in
 * order; a pause change or lost focus empties it.
 */
#include "engine/input/input.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "engine/application.h"

#include <algorithm>

namespace Engine {

Input::Input() : watches(std::make_unique<RegistrationGroup>()) {
    Application& application = Application::instance();
    *watches += application.addSystem(Phase::Input, [this] { update(); });
    *watches += application.onPause().subscribe([this](bool) { releaseEverything(); });
    *watches += application.onFocus().subscribe([this](bool hasFocus) {
        if (!hasFocus)
            releaseEverything();
    });
}

Input::~Input() = default;

bool Input::wasKeyPressed(Key key) const {
    return Application::instance().wasKeyPressed(key);
}

bool Input::isPointerHeld() const {
    return std::ranges::any_of(touches_, [](const Touch& touch) { return touch.phase != TouchPhase::Ended; });
}

void Input::update() {
    pointerPressed = false;
    pointerReleased = false;
    backTaken = false;
    // Ended touches go before the new events are applied, so each stays listed for one frame.
    std::erase_if(touches_, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
    for (Touch& touch : touches_)
        touch = {touch.fingerId, TouchPhase::Stationary, touch.position};
    for (const HostEvent& event : Application::instance().inputEvents())
        apply(event);
}

void Input::apply(const HostEvent& event) {
    using enum HostEvent::Kind;
    if (event.kind == KeyDown)
        heldKeys.insert(event.key);
    if (event.kind == KeyUp)
        heldKeys.erase(event.key);
    if (event.kind != PointerDown && event.kind != PointerMove && event.kind != PointerUp)
        return;

    pointerPosition_ = event.position;
    // Ended touches are passed over, so a finger that lifts and lands again within one frame gets
    // a second entry.
    const auto touch = std::ranges::find_if(
        touches_, [&](const Touch& t) { return t.fingerId == event.pointerId && t.phase != TouchPhase::Ended; });
    if (touch != touches_.end()) {
        touch->delta += event.position - std::exchange(touch->position, event.position);
        if (event.kind == PointerUp) {
            touch->phase = TouchPhase::Ended;
            // A tap that fits in one frame sets both the pressed and the released flag.
            pointerReleased = true;
        } else if (touch->phase == TouchPhase::Stationary) {
            // Only a stationary touch becomes Moved; one that began in this frame stays Began,
            // though its delta grows.
            touch->phase = TouchPhase::Moved;
        }
    } else if (event.kind == PointerDown) {
        touches_.push_back({event.pointerId, TouchPhase::Began, event.position});
        pointerPressed = true;
    }
}

void Input::releaseEverything() {
    // Touches vanish without an Ended phase, and pointerReleased is not set.
    touches_.clear();
    heldKeys.clear();
}

ZU_SINGLETON_ACCESSORS(Input)

} // namespace Engine
