/*
 * Turns touches into movement and zoom. `KvScreenJoyStick` measures a drag from where the press
 * began, writes the result to `DungeonInput` and fires events, from which `DungeonVirtualJoyStick`
 * draws the knob. `DungeonPinchCamera` follows the fingers by itself: it disables the joystick
 * while two are down and hands the last one back to it afterwards.
 */
#include "game/battle/world/joystick.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_input.h"
#include "game/battle/world/dungeon_manager.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

Vec2 KvScreenJoyStick::toParentSpace(Vec2 screenPosition) const {
    const Engine::SceneObject* parent = sceneObject().parent();
    return parent ? parent->transform().inverseTransformPoint(screenPosition) : screenPosition;
}

void KvScreenJoyStick::press(Vec2 screenPosition) {
    pointerDownPos = toParentSpace(screenPosition);
    // Each press may report the tutorial event once.
    isTutorialEventTriggered = false;
    onPressed.fire(Vec2(*pointerDownPos));
}

void KvScreenJoyStick::release() {
    // Taking the position out makes a second release, or one without a press, do nothing.
    if (!std::exchange(pointerDownPos, std::nullopt))
        return;
    DungeonInput::setNoInput();
    onReleased.fire();
}

void KvScreenJoyStick::onDrag(Engine::PointerEvent& event) {
    if (event.used || !pointerDownPos)
        return;
    const Vec2 delta = toParentSpace(event.position) - *pointerDownPos;
    // Limits the drag to the range and scales it to a length of at most 1: with a range of 50, a
    // drag of (100, 0) gives (1, 0), and (0, 25) gives (0, 0.5).
    Vec2 value = Engine::moveTowards(Vec2(), delta, movementRange_) / movementRange_;

    // Small deviations on one axis are dropped, so that a nearly straight drag runs straight: with
    // a snap zone of 0.2 on both axes, (0.9, 0.1) becomes (0.9, 0). It is input as long as one
    // axis remains.
    bool countsAsInput = false;
    for (const int axis : {0, 1}) {
        if (std::abs(value[axis]) < axisSnapZone[axis])
            value[axis] = 0;
        else
            countsAsInput = true;
    }
    if (glm::dot(value, value) < deadZone * deadZone)
        value = {};
    // Fired even when the drag does not count as input, so that the knob goes back to the centre.
    onDragged.fire(value);

    if (!countsAsInput)
        return DungeonInput::setNoInput();
    DungeonInput::setInput(value);
    if (!std::exchange(isTutorialEventTriggered, true))
        DungeonManager::context().sinks().tutorialEvent("OnMoveCharacter");
}

DungeonVirtualJoyStick::DungeonVirtualJoyStick() : regs(std::make_unique<RegistrationGroup>()) {}

DungeonVirtualJoyStick::~DungeonVirtualJoyStick() = default;

void DungeonVirtualJoyStick::onCreated() {
    if (!joyStick)
        return LogUtil::logError("Missing KvJoyStick");
    if (knob) {
        *regs += joyStick->onPressed.subscribe([this](Vec2 position) {
            setAutoHide(true);
            transform().setLocalPosition(position);
            placeKnob({});
        });
        *regs += joyStick->onDragged.subscribe([this](Vec2 input) { placeKnob(input); });
        *regs += joyStick->onReleased.subscribe([this, home = rectTransform().anchoredPosition()] {
            // `home` is read once, at creation, before any press has moved the stick.
            setAutoHide(false);
            placeKnob({});
            rectTransform().setAnchoredPosition(home);
        });
    }
    setAutoHide(false);
}

// `show` is the visibility wanted now. A stick that does not hide by itself ignores it.
void DungeonVirtualJoyStick::setAutoHide(bool show) {
    if (isAutoHide)
        sceneObject().setActive(show);
}

void DungeonVirtualJoyStick::placeKnob(Vec2 input) {
    // With `knobClamp` any input puts the knob on the rim. Otherwise it moves in proportion: a
    // length of 0.5 with a range of 50 puts it 25 from the centre. Zero input centres it either
    // way.
    const float reach = knobClamp ? 1 : std::min(glm::length(input), 1.f);
    if (knob && joyStick)
        knob->setAnchoredPosition(Engine::normalizedOrZero(input) * joyStick->movementRange() * reach);
}

void DungeonPinchCamera::onPointerDown(Engine::PointerEvent& event) {
    fingers.push_back(event.pointerId);
}

void DungeonPinchCamera::onFrame() {
    std::vector<Vec2> positions;
    // Forgets the fingers that have lifted and collects the positions of the others in the order
    // in which they went down. The first two make the pinch.
    std::erase_if(fingers, [&](int finger) {
        for (const Engine::Touch& touch : Engine::Input::instance().touches()) {
            if (touch.fingerId == finger && touch.phase != Engine::TouchPhase::Ended) {
                positions.push_back(touch.position);
                return false;
            }
        }
        return true;
    });

    if (positions.size() >= 2) {
        const float span = glm::distance(positions[0], positions[1]);
        // The first frame with two fingers has no earlier span and only starts the pinch. After
        // that the change counts: from 100 to 120 gives 20, which zooms closer if `zoomSpeed` is
        // positive.
        if (const std::optional<float> before = std::exchange(pinchSpan, span))
            onPinchZoom(span - *before);
        else
            onPinchStart();
    } else if (std::exchange(pinchSpan, std::nullopt)) {
        onPinchEnd(positions.empty() ? std::nullopt : std::optional(positions.front()));
    }
}

void DungeonPinchCamera::onPinchStart() {
    if (screenJoyStick)
        screenJoyStick->setEnabled(false);
}

void DungeonPinchCamera::onPinchZoom(float distanceDelta) const {
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->zoom(zoomSpeed * distanceDelta);
}

void DungeonPinchCamera::onPinchEnd(std::optional<Vec2> remainingFinger) {
    if (!screenJoyStick)
        return;
    // Enabled before the press. The new press makes the remaining finger's position the centre, so
    // the drag does not jump from where the old one began.
    screenJoyStick->setEnabled(true);
    if (remainingFinger)
        screenJoyStick->press(*remainingFinger);
}

} // namespace Kelvo::Marchfall::Dungeon
