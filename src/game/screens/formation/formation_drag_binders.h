#pragma once

#include "core/events/registration.h"
#include "core/variable.h"
#include "engine/input/events.h"
#include "game/info/namespaces.h"
#include "ui/core/binder.h"

#include <limits>
#include <optional>

namespace Engine {
class ScrollRect;
class SceneObject;
class ComponentRegistry;
} // namespace Engine

// The touches of the formation editor. A binder that lifts something claims its request id while it is dragged; the
// observer of the same id draws the dragged figure under the finger. They reach the elements only through the scope's
// "beginDragCallback", "endDragCallback" and "dropCallback". The drop is delivered by the dragging binder itself, to
// the receiver under the finger, before the end of the drag is told; so a drop on a slot settles the edit first.

namespace Kelvo::Marchfall::UI {

/// What the dragged figure follows: the pointer of the drag in progress, or none.
class IFormationUIDragHandler {
public:
    virtual const IVariable<std::optional<Engine::PointerEvent>>& currentEventData() const = 0;

protected:
    ~IFormationUIDragHandler() = default;
};

/// Takes a drop, and calls "dropCallback".
class FormationUISlotDropBinder final : public CanvasBinder {
public:
    void onDrop();

    /// The receiver at or above the object hit; null when there is none, or no object.
    static FormationUISlotDropBinder* receiverOf(Engine::SceneObject* hit);
};

/// A card of a scrolling list. It lifts only after the finger has rested on it for `longPressTime`, so that a swipe
/// still scrolls the list: moving sooner hands the touch to the scroll view.
class FormationUICharacterDragBinder final : public CanvasBinder,
                                             public IFormationUIDragHandler,
                                             public Engine::IPointerDownHandler,
                                             public Engine::IPointerUpHandler,
                                             public Engine::IPotentialDragHandler,
                                             public Engine::IBeginDragHandler,
                                             public Engine::IDragHandler,
                                             public Engine::IEndDragHandler {
public:
    const IVariable<std::optional<Engine::PointerEvent>>& currentEventData() const override { return eventData; }
    bool isDragging() const { return isDragging_; }

    void onPointerDown(Engine::PointerEvent& event) override;
    void onPointerUp(Engine::PointerEvent& event) override;
    void onPotentialDrag(Engine::PointerEvent& event) override;
    void onBeginDrag(Engine::PointerEvent& event) override;
    void onDrag(Engine::PointerEvent& event) override;
    void onEndDrag(Engine::PointerEvent& event) override;
    void onLateFrame() override;
    void onDisabled() override;

    std::string requestId;
    float longPressTime = 1; ///< seconds of game time

private:
    void endDrag(Engine::PointerEvent& event);
    void clearEventData() { eventData.setValueNoTrigger(std::nullopt); }
    void endPress() { isPressing = false; }

    Engine::Handle<Engine::ScrollRect> scrollRect;
    Variable<std::optional<Engine::PointerEvent>> eventData;
    bool isPressing = false;
    bool isDragging_ = false;
    bool hasBegun = false; ///< the lift has been announced, by the timer or by the engine, whichever came first
    double pointerDownTime = std::numeric_limits<float>::max();

    ENGINE_FIELDS(CanvasBinder, requestId, longPressTime)
};

/// A slot of the grid: it lifts as soon as the finger moves.
class FormationUIDragBinder final : public CanvasBinder,
                                    public IFormationUIDragHandler,
                                    public Engine::IBeginDragHandler,
                                    public Engine::IDragHandler,
                                    public Engine::IEndDragHandler {
public:
    const IVariable<std::optional<Engine::PointerEvent>>& currentEventData() const override { return eventData; }

    void onBeginDrag(Engine::PointerEvent& event) override;
    void onDrag(Engine::PointerEvent& event) override;
    void onEndDrag(Engine::PointerEvent& event) override;
    void onDisabled() override;

    std::string requestId;

private:
    Variable<std::optional<Engine::PointerEvent>> eventData;
    bool isActive = false;

    ENGINE_FIELDS(CanvasBinder, requestId)
};

/// Shows its object under the finger of whichever binder has claimed `id`, and hides it otherwise.
class FormationUIDragModelScopeObserver final : public Engine::Component {
public:
    void onStarted() override;
    void onDestroyed() override;

    std::string id;

private:
    void follow(Engine::Component* claimant);
    void moveTo(const std::optional<Engine::PointerEvent>& event);
    void hide();

    Registration reg;
    Registration positionReg;

    ENGINE_FIELDS(Engine::Component, id)
};

void registerFormationComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::UI
