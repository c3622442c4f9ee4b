/*
 * Connects bound properties to graphics, canvas groups, hit areas, particle emitters and
 * transforms. Typically onCreated finds the target on the object or records a starting value, then
 * monitorProperties subscribes to the properties that the flags allow, and a change method writes
 * each incoming value to the target. The flags are read when monitorProperties runs, so switching
 * one on later adds no subscription. The hit area binders also work the other way and turn pointer
 * clicks into dispatched callbacks.
 */
#include "engine/content/content_check.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/world/particle_emitter.h"
#include "ui/binders/button_binder.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Color;
using Engine::Handle;
using Engine::Vec2;

// Tints a graphic with a bound colour, with or without that colour's alpha.
class CanvasGraphicColorBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myGraphic); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // Relies on onCreated having looked for the graphic already; without one the property is
        // not monitored.
        if (myGraphic)
            monitorProperty(BinderProperty::color, &CanvasGraphicColorBinder::changeColor);
    }
    void changeColor(Color color) {
        // Without applyAlpha only red, green and blue are taken over: an opaque red bound to a
        // graphic with alpha 0.4 gives red at 0.4. The alpha is read at each change, so a fade
        // made elsewhere is kept.
        if (checkTarget(*this, myGraphic, "Graphic"))
            myGraphic->setColor(applyAlpha ? color : color.withAlpha(myGraphic->color().a));
    }

    Handle<Engine::Graphic> myGraphic;
    bool applyAlpha = true;

    ENGINE_FIELDS(CanvasBinder, myGraphic, applyAlpha)
};

/// Dims a graphic that is not interactable.
class CanvasGraphicInteractableBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myGraphic); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (myGraphic)
            monitorProperty(BinderProperty::interactable, &CanvasGraphicInteractableBinder::changeInteractable);
    }
    void changeInteractable(bool interactable) {
        if (!checkTarget(*this, myGraphic, "Graphic"))
            return;
        if (canChangeRaycast)
            myGraphic->raycastTarget = interactable;
        // The graphic's earlier colour is not remembered. Becoming interactable shows activeColor,
        // alpha included, whatever was set on the graphic before.
        if (canChangeColor)
            myGraphic->setColor(interactable ? activeColor : inactiveColor);
    }

    Handle<Engine::Graphic> myGraphic;
    bool canChangeRaycast = false;
    bool canChangeColor = true;
    Color activeColor;
    Color inactiveColor{0.5f, 0.5f, 0.5f};

    ENGINE_FIELDS(CanvasBinder, myGraphic, canChangeRaycast, canChangeColor, activeColor, inactiveColor)
};

/// Shows one of two sprites by "interactable".
class CanvasImageInteractableBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myImage); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (myImage)
            monitorProperty(BinderProperty::interactable, &CanvasImageInteractableBinder::changeInteractable);
    }
    void changeInteractable(bool interactable) {
        // A state whose sprite field is unset passes a null sprite to the image, so both fields
        // matter even if only one state is meant to look special.
        if (checkTarget(*this, myImage, "Image"))
            myImage->setSprite(interactable ? activeSprite : inactiveSprite);
    }

    Handle<Engine::Image> myImage;
    Engine::SpritePtr activeSprite;
    Engine::SpritePtr inactiveSprite;

    ENGINE_FIELDS(CanvasBinder, myImage, activeSprite, inactiveSprite)
};

// Passes "interactable" and "alpha" on to a canvas group. One bound bool can drive two switches of
// the group, its interactable state and its blocking of raycasts, each with its own flag.
class CanvasCanvasGroupBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myGroup); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // Monitored whether or not a group was found; the change methods check for it when a value
        // arrives. One subscription serves both flags, which changeInteractable tests again to
        // pick what it writes.
        if (canChangeInteractable || canChangeRaycast)
            monitorProperty(BinderProperty::interactable, &CanvasCanvasGroupBinder::changeInteractable);
        // Off by default, so the group's alpha stays free for other code unless this is asked for.
        if (canChangeAlpha)
            monitorProperty(BinderProperty::alpha, &CanvasCanvasGroupBinder::changeAlpha);
    }
    void changeInteractable(bool interactable) {
        if (!checkTarget(*this, myGroup, "CanvasGroup"))
            return;
        if (canChangeInteractable)
            myGroup->interactable = interactable;
        if (canChangeRaycast)
            myGroup->blocksRaycasts = interactable;
    }
    void changeAlpha(float alpha) {
        if (checkTarget(*this, myGroup, "CanvasGroup"))
            myGroup->setAlpha(alpha);
    }

    Handle<Engine::CanvasGroup> myGroup;
    bool canChangeInteractable = true;
    bool canChangeRaycast = true;
    bool canChangeAlpha = false;

    ENGINE_FIELDS(CanvasBinder, myGroup, canChangeInteractable, canChangeRaycast, canChangeAlpha)
};

/// Reports the clicks on a hit area that is no widget.
class ColliderBinder : public CanvasBinder, public Engine::IPointerClickHandler {
protected:
    void onCreated() override { findOwn(*this, myCollider); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (myCollider && canChangeInteractable)
            monitorProperty(BinderProperty::interactable, &ColliderBinder::changeInteractable);
    }
    // Runs only when canChangeInteractable was set at monitoring time. Turning the hit area off
    // also silences onPointerClick, which tests the same enabled state.
    virtual void changeInteractable(bool interactable) {
        if (checkTarget(*this, myCollider, "Box Collider 2D"))
            myCollider->setEnabled(interactable);
    }
    void onPointerClick(Engine::PointerEvent& event) override {
        // The key names the callback to send, chosen from the event and the double click setting.
        // An empty key means that this click has nothing to report, so it makes no sound either.
        const std::string_view key = clickCallbackKey(event, useDoubleClick);
        if (!myCollider || !myCollider->enabled() || key.empty())
            return;
        // The sound belongs to the left button alone, while the dispatch below happens for
        // whichever button gave a key. It is started before the dispatch, so it does not depend on
        // what the handler does.
        if (event.button == Engine::PointerButton::Left && !onSubmitSoundEvent.empty())
            CanvasAudioManager::playOneShot(onSubmitSoundEvent);
        dispatch(key);
    }
    // Lets the content check require the sound event named in the field, without a click having to
    // play it first.
    void checkContent(Engine::ContentCheck& check) const override {
        check.require(Engine::ContentCheck::Kind::Sound, onSubmitSoundEvent);
    }

private:
    Handle<Engine::HitArea> myCollider;
    bool canChangeInteractable = false;
    bool useDoubleClick = false;
    std::string onSubmitSoundEvent;

    ENGINE_FIELDS(CanvasBinder, myCollider, canChangeInteractable, useDoubleClick, onSubmitSoundEvent)
};

/// Also shows one of two objects by "interactable".
class ColliderInteractableBinder final : public ColliderBinder {
    // Extends the base change instead of replacing it: the hit area is switched first, then the
    // two objects in opposite directions. Either object may be left unset. As the base does the
    // monitoring, canChangeInteractable must be on for the objects to change as well.
    void changeInteractable(bool interactable) override {
        ColliderBinder::changeInteractable(interactable);
        if (enableState)
            enableState->setActive(interactable);
        if (disableState)
            disableState->setActive(!interactable);
    }

    Handle<Engine::SceneObject> enableState;
    Handle<Engine::SceneObject> disableState;

    ENGINE_FIELDS(ColliderBinder, enableState, disableState)
};

// Controls the speed, rate and bursts of a particle emitter.
class ParticleSystemBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myParticleSystem); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // The setters below use the emitter without a check of their own, so nothing is monitored
        // when there is none.
        if (!myParticleSystem)
            return;
        if (canChangeSimulationSpeed)
            monitorProperty(BinderProperty::simulationSpeed,
                            [this](float speed) { myParticleSystem->setSimulationSpeed(speed); });
        if (canChangeEmissionRate)
            monitorProperty(BinderProperty::emissionRate, [this](float rate) { myParticleSystem->setRate(rate); });
        if (canTriggerEmit)
            monitorProperty(BinderProperty::emit, &ParticleSystemBinder::emitParticle);
    }
    // Takes no value: the property acts as a trigger, and the size of the burst comes from
    // emissionCount. The emitter is stopped before the burst is requested, so the order of the two
    // calls matters.
    void emitParticle() {
        myParticleSystem->stop();
        myParticleSystem->emit(emissionCount);
    }

    Handle<Engine::ParticleEmitter> myParticleSystem;
    bool canChangeSimulationSpeed = false;
    bool canChangeEmissionRate = false;
    bool canTriggerEmit = true;
    int emissionCount = 10;

    ENGINE_FIELDS(CanvasBinder, myParticleSystem, canChangeSimulationSpeed, canChangeEmissionRate, canTriggerEmit,
                  emissionCount)
};

/// Multiplies the scale that the object was created with.
class TransformScaleBinder final : public CanvasBinder {
    // Must run before the first bound factor arrives, because scale() multiplies this value and
    // not the current one.
    void onCreated() override { defaultScale = transform().localScale(); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canChangeScaleHorizontal)
            monitorProperty(BinderProperty::scaleX, [this](float factor) { scale(0, factor); });
        if (canChangeScaleVertical)
            monitorProperty(BinderProperty::scaleY, [this](float factor) { scale(1, factor); });
    }
    // Changes one axis, 0 for x and 1 for y, and keeps the other as it is now. With a created
    // scale of 2, a factor of 0.5 gives 1, and sending 0.5 again still gives 1, since factors do
    // not pile up.
    void scale(int axis, float factor) {
        Vec2 value = transform().localScale();
        value[axis] = defaultScale[axis] * factor;
        transform().setLocalScale(value);
    }

    bool canChangeScaleHorizontal = false;
    bool canChangeScaleVertical = false;
    Vec2 defaultScale{1};

    ENGINE_FIELDS(CanvasBinder, canChangeScaleHorizontal, canChangeScaleVertical)
};

/// Places its object.
class CanvasRectBinder final : public CanvasBinder {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // The handlers below capture this pointer, so the rect transform has to live for as long
        // as the properties are monitored.
        Engine::RectTransform* rect = &rectTransform();
        if (canChangeLocalPosition)
            monitorProperty(BinderProperty::posXY, [rect](Vec2 position) { rect->setAnchoredPosition(position); });
        if (canChangeWorldPosition)
            monitorProperty(BinderProperty::worldPosition, [rect](Vec2 position) { rect->setPosition(position); });
        if (canChangeRotation)
            monitorProperty(BinderProperty::rotZ, [rect](float degrees) { rect->setRotation(degrees); });
        // One enabled axis is enough to monitor both anchors; merged() then holds back the other
        // axis.
        if (canChangeAnchorX || canChangeAnchorY) {
            monitorProperty(BinderProperty::anchorMin,
                            [this, rect](Vec2 anchor) { rect->setAnchorMin(merged(rect->anchorMin(), anchor)); });
            monitorProperty(BinderProperty::anchorMax,
                            [this, rect](Vec2 anchor) { rect->setAnchorMax(merged(rect->anchorMax(), anchor)); });
        }
    }
    // Takes each axis from the wanted anchor if its flag is on, otherwise from the old one. With
    // only x enabled, an old anchor of (0, 0) and a wanted one of (0.5, 1) give (0.5, 0).
    Vec2 merged(Vec2 old, Vec2 wanted) const {
        return {canChangeAnchorX ? wanted.x : old.x, canChangeAnchorY ? wanted.y : old.y};
    }

    bool canChangeLocalPosition = false;
    bool canChangeWorldPosition = false;
    bool canChangeRotation = false;
    bool canChangeAnchorX = true;
    bool canChangeAnchorY = true;

    ENGINE_FIELDS(CanvasBinder, canChangeLocalPosition, canChangeWorldPosition, canChangeRotation, canChangeAnchorX,
                  canChangeAnchorY)
};

} // namespace

void registerGraphicBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasGraphicColorBinder, CanvasGraphicInteractableBinder, CanvasImageInteractableBinder,
                 CanvasCanvasGroupBinder>();
    registry.add<ColliderBinder, ColliderInteractableBinder, ParticleSystemBinder, TransformScaleBinder,
                 CanvasRectBinder>();
}

} // namespace ZuRuntime::UI
