/*
 * Turns touches on list cards and grid slots into a lift, a moving figure and a drop. A binder
 * stores the pointer in `eventData` and then claims its request id, and the observer of that id
 * reads the pointer and follows it. At the end the claim is given up first, then the drop and the
 * end are told, and the pointer is cleared last. A list card also decides, by time, whether a
 * touch belongs to it or to the scroll view around it.
 */
#include "game/screens/formation/formation_drag_binders.h"

#include "core/events/smart_event.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time.h"
#include "engine/ui/scroll_rect.h"
#include "ui/layout/rect_following.h"

namespace Kelvo::Marchfall::UI {

namespace {

/// Drops on what lies under the finger as it is lifted, and then tells the end: the callback is read first, as the drop
/// may rebind the scope of a list row. A press that the window cut short (its focus lost, the game paused) has nothing
/// under it, and drops nothing.
void deliverDropAndEnd(CanvasBinder& sender, const OnElementCallback& endDragCallback,
                       const Engine::PointerEvent& event) {
    if (FormationUISlotDropBinder* receiver = FormationUISlotDropBinder::receiverOf(event.hit.get()))
        receiver->onDrop();
    if (endDragCallback)
        endDragCallback.dispatch(&sender);
}

} // namespace

void FormationUISlotDropBinder::onDrop() {
    dispatch(BinderProperty::dropCallback);
}

FormationUISlotDropBinder* FormationUISlotDropBinder::receiverOf(Engine::SceneObject* hit) {
    return hit ? hit->getComponentInParent<FormationUISlotDropBinder>() : nullptr;
}

void FormationUICharacterDragBinder::onPointerDown(Engine::PointerEvent& event) {
    // Another press during a press or drag must not restart the timer or replace the pointer.
    if (isDragging_ || isPressing)
        return;
    isDragging_ = false;
    hasBegun = false;
    isPressing = true;
    pointerDownTime = Engine::Time::time();
    eventData.setValue(event);
}

void FormationUICharacterDragBinder::onPotentialDrag(Engine::PointerEvent& event) {
    // Looked up for each touch, since onDisabled forgets it. It stays null for a card outside a
    // scroll view.
    scrollRect = getComponentInParent<Engine::ScrollRect>();
    if (!isDragging_ && scrollRect)
        scrollRect->onPotentialDrag(event);
}

void FormationUICharacterDragBinder::onLateFrame() {
    // With a `longPressTime` of 1 and a press at 10.0, the card is still down at 11.0 and lifts in
    // the first frame after that.
    if (isDragging_ || !isPressing || Engine::Time::time() - pointerDownTime <= longPressTime)
        return;
    std::optional<Engine::PointerEvent> pressed = eventData.getValue();
    // Set before onBeginDrag, which would otherwise pass the touch to the scroll view.
    isDragging_ = true;
    endPress();
    if (pressed)
        onBeginDrag(*pressed);
}

void FormationUICharacterDragBinder::onBeginDrag(Engine::PointerEvent& event) {
    if (!isDragging_) {
        if (scrollRect)
            scrollRect->onBeginDrag(event);
        return;
    }
    // After a lift by the timer, the engine reports its own begin once the finger moves. That
    // second call only updates the pointer, so the callback and the claim happen once.
    if (std::exchange(hasBegun, true))
        return eventData.setValue(event);
    dispatch(BinderProperty::beginDragCallback);
    // The pointer is stored before the claim, because the observer reads it as soon as it learns
    // of the claimant.
    eventData.setValue(event);
    ScopeRequest::request(requestId, *this);
}

void FormationUICharacterDragBinder::onDrag(Engine::PointerEvent& event) {
    // Without a scroll view a move does not end the press: the timer runs on, and the card lifts
    // at the latest pointer.
    if (isDragging_ || !scrollRect)
        return eventData.setValue(event);
    scrollRect->onDrag(event);
    // The touch has become a scroll; ending the press keeps the timer from lifting the card
    // halfway through.
    endPress();
    clearEventData();
}

void FormationUICharacterDragBinder::onPointerUp(Engine::PointerEvent& event) {
    endPress();
    clearEventData();
    // Pointer up and end of drag can both arrive for one lift. The first to come clears
    // `isDragging_`, so the drop is delivered once.
    if (isDragging_)
        endDrag(event);
}

void FormationUICharacterDragBinder::onEndDrag(Engine::PointerEvent& event) {
    if (isDragging_)
        return endDrag(event);
    if (scrollRect)
        scrollRect->onEndDrag(event);
}

void FormationUICharacterDragBinder::endDrag(Engine::PointerEvent& event) {
    // The state is reset before any callback runs, so if a drop disables this object, onDisabled
    // finds no drag left to cancel.
    isDragging_ = false;
    hasBegun = false;
    ScopeRequest::cancel(requestId, *this);
    deliverDropAndEnd(*this, getCallback(BinderProperty::endDragCallback), event);
    clearEventData();
}

void FormationUICharacterDragBinder::onDisabled() {
    // A drag cut off this way gives up its claim, with no drop and no end callback.
    if (isDragging_) {
        ScopeRequest::cancel(requestId, *this);
        isDragging_ = false;
        hasBegun = false;
        clearEventData();
    }
    scrollRect = nullptr;
    // Otherwise a press begun before the card was disabled could lift it once it is enabled again.
    endPress();
}

void FormationUIDragBinder::onBeginDrag(Engine::PointerEvent& event) {
    dispatch(BinderProperty::beginDragCallback);
    eventData.setValue(event);
    ScopeRequest::request(requestId, *this);
    // Marks the claim as held, so that onDisabled gives it up only if the drag has not ended by
    // then.
    isActive = true;
}

void FormationUIDragBinder::onDrag(Engine::PointerEvent& event) {
    eventData.setValue(event);
}

void FormationUIDragBinder::onEndDrag(Engine::PointerEvent& event) {
    isActive = false;
    ScopeRequest::cancel(requestId, *this);
    deliverDropAndEnd(*this, getCallback(BinderProperty::endDragCallback), event);
    eventData.setValueNoTrigger(std::nullopt);
}

void FormationUIDragBinder::onDisabled() {
    if (!std::exchange(isActive, false))
        return;
    ScopeRequest::cancel(requestId, *this);
    eventData.setValueNoTrigger(std::nullopt);
}

void FormationUIDragModelScopeObserver::onStarted() {
    // Picks up a claim made before this observer started; the monitor reports the later ones.
    follow(ScopeRequest::claimant(id));
    reg = ScopeRequest::monitor(id, [this](Engine::Component* claimant) { follow(claimant); });
}

void FormationUIDragModelScopeObserver::onDestroyed() {
    // Released only here and not on disabling, as hide() deactivates this very object, which must
    // still hear of the next claim.
    reg.unregister();
    positionReg.unregister();
}

void FormationUIDragModelScopeObserver::follow(Engine::Component* claimant) {
    if (!claimant)
        return hide();
    // The former claimant's pointer must not move the figure any more.
    positionReg.unregister();
    sceneObject().setActive(true);
    if (auto* handler = dynamic_cast<IFormationUIDragHandler*>(claimant)) {
        // Places the figure at once, as the binder stored its pointer before claiming and the next
        // change may be a while off.
        moveTo(handler->currentEventData().getValue());
        positionReg = handler->currentEventData().explicitHandle(
            [this](const std::optional<Engine::PointerEvent>& event) { moveTo(event); });
    }
}

void FormationUIDragModelScopeObserver::moveTo(const std::optional<Engine::PointerEvent>& event) {
    // A canvas's world space is the screen's pixels, so the pointer's position is the place.
    if (event)
        transform().setPosition(event->position);
}

void FormationUIDragModelScopeObserver::hide() {
    positionReg.unregister();
    sceneObject().setActive(false);
}

void registerFormationComponents(Engine::ComponentRegistry& registry) {
    registry.add<FormationUISlotDropBinder, FormationUICharacterDragBinder, FormationUIDragBinder,
                 FormationUIDragModelScopeObserver>();
}

} // namespace Kelvo::Marchfall::UI
