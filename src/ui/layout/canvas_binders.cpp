/*
 * Connects properties of an element to engine components. Most binders register callbacks by
 * BinderProperty in monitorProperties, and these play a sound, switch a canvas, change a grid or
 * run a queue of pooled toasts; CanvasStatefulCanvasOrderBinder is told its state through
 * doChangeState instead. The toast queue keeps its oldest item in front and drops items from
 * there, whether by expiry, limit or clear trigger.
 */
#include "core/events/registration.h"
#include "core/text/strings.h"
#include "engine/content/content_check.h"
#include "engine/scene/component_class.h"
#include "engine/ui/layout_groups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/binders/stateful_binder.h"
#include "ui/binders/targets.h"
#include "ui/layout/components.h"
#include "ui/lists/ui_resource_manager.h"

#include <deque>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

class CanvasAudioBinder final : public CanvasBinder {
public:
    void playAudio() {
        if (!isBlank(eventName))
            CanvasAudioManager::playOneShot(eventName);
    }

private:
    void onCreated() override {
        // Loading is requested at creation, ahead of the first playAudio. A blank name skips both.
        if (!isBlank(eventName))
            CanvasAudioManager::loadAudio(eventName);
    }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canPlayAudio)
            monitorProperty(BinderProperty::playAudio, &CanvasAudioBinder::playAudio);
        if (!withAnimation.empty()) {
            // This route works even with canPlayAudio off.
            monitorProperty(BinderProperty::animationPlay, [this](const std::string& key) {
                if (key == withAnimation)
                    playAudio();
            });
        }
    }
    void checkContent(ContentCheck& check) const override { check.require(ContentCheck::Kind::Sound, eventName); }

    bool canPlayAudio = false;
    std::string eventName;
    std::string withAnimation; ///< also plays whenever the element asks for this clip

    ENGINE_FIELDS(CanvasBinder, canPlayAudio, eventName, withAnimation)
    ENGINE_ACTIONS(CanvasBinder, playAudio)
};

/// Switches the nearest canvas on and off, and moves it between sorting orders.
class CanvasCanvasBinder final : public CanvasBinder {
    void monitorProperties() override {
        // Looked up before anything is monitored, as the callbacks below use it, and among
        // inactive parents too, so that a hidden view still finds its canvas. Without one, just
        // the base properties are monitored.
        canvas = getComponentInParent<Canvas>(Search::IncludeInactive);
        CanvasBinder::monitorProperties();
        if (!canvas)
            return;
        monitorProperty(BinderProperty::canvasEnable, [this](bool on) {
            isOn = on;
            apply();
        });
        if (hideWhenCovered) {
            monitorProperty(BinderProperty::canvasCovered, [this](bool covered) {
                isCovered = covered;
                apply();
            });
        }
        monitorProperty(BinderProperty::canvasState, [this](const std::string& state) {
            // A state missing from the table leaves the sorting order as it is.
            if (const int* order = states.find(state))
                canvas->setSortingOrder(*order);
        });
    }
    // The two flags are kept apart so that uncovering a popup does not show one that was switched
    // off: with isOn false, clearing isCovered still gives a disabled canvas.
    void apply() {
        if (canvas)
            canvas->setEnabled(isOn && !isCovered);
    }

    StateTable<int> states;
    /// For a popup: out of sight while another popup lies over it.
    bool hideWhenCovered = false;
    Handle<Canvas> canvas;
    bool isOn = true;
    bool isCovered = false;

    ENGINE_FIELDS(CanvasBinder, states, hideWhenCovered)
};

/// Sets how many rows a grid of fixed rows has, and otherwise how many columns.
class CanvasGridLayoutGroupBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, gridLayoutGroup); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::constraintCount, [this](int count) {
            // A row count above 0 marks a grid of fixed rows. The new count is held to at least 1,
            // since writing 0 into rows would send the next change to columns.
            GridLayout& grid = *gridLayoutGroup;
            (grid.rows > 0 ? grid.rows : grid.columns) = std::max(count, 1);
            grid.setLayoutDirty();
        });
    }

    Handle<GridLayout> gridLayoutGroup;

    ENGINE_FIELDS(CanvasBinder, gridLayoutGroup)
};

class CanvasStatefulCanvasOrderBinder final : public CanvasStatefulBase {
    void onCreated() override {
        findOwn(*this, myCanvas);
        // Without an order from the template, the one the canvas has at creation becomes the
        // fallback for states missing from the table.
        if (myCanvas && !defaultOrder)
            defaultOrder = myCanvas->sortingOrder();
    }
    void doChangeState(const std::string& state) override {
        const int* order = orders.find(state);
        if (checkTarget(*this, myCanvas, "Canvas"))
            myCanvas->setSortingOrder(order ? *order : defaultOrder);
    }

    Handle<Canvas> myCanvas;
    StateTable<int> orders;
    std::optional<int> defaultOrder;

    ENGINE_FIELDS(CanvasStatefulBase, myCanvas, orders, defaultOrder)
};

/// Toasts: each trigger shows a pooled copy of a template, newest last, until it expires or is pushed out.
class CanvasTriggerQueueBinder final : public CanvasBinder {
    struct Item {
        Handle<ZuScope> scope;
        double expiryTime;
    };

    void onCreated() override { UIResourceManager::instance().subscribe(subUITemplate.get(), *this); }
    void onEnabled() override { pendingRelease.unregister(); }
    void onDisabled() override {
        // The items are released a frame later, and onEnabled cancels that, so a quick off and on
        // keeps the toasts. The callback captures this, so its registration is held in a member.
        if (!items.empty())
            pendingRelease = cancelWhenDropped(NextFrame::execute([this] { clearUntilRemaining(0); }));
    }
    void onDestroyed() override {
        UIResourceManager::unregister(subUITemplate, *this); // the items are children, and end with the view
        CanvasBinder::onDestroyed();
    }
    void onFrame() override {
        // Checking the front is enough: items join at the back with the same duration, so the
        // front expires first.
        while (!items.empty() && now() > items.front().expiryTime)
            dequeue();
    }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canSetMaxItem)
            monitorProperty(BinderProperty::maxQueue, [this](int limit) { clearUntilRemaining(maxItem = limit); });
        // In this order, so that an old clear is not replayed over the item that started the binder.
        monitorProperty(BinderProperty::clearTrigger, [this] { clearUntilRemaining(0); });
        monitorProperty(BinderProperty::itemTrigger, &CanvasTriggerQueueBinder::onItemTrigger);
    }

    void onItemTrigger(const PropertyMapPtr& map) {
        // Makes room for the new item: with maxItem 5 and five shown, the oldest goes and four
        // remain. With maxItem 0 everything goes, yet the new item still appears.
        clearUntilRemaining(maxItem - 1);
        SceneObject& object = UIResourceManager::instance().takeInstance(*subUITemplate);
        UIResourceManager::placeUnder(object, sceneObject());
        ZuScope& scope = object.getOrAddComponent<ZuScope>();
        object.setActive(true);
        items.push_back({&scope, now() + duration});
        scope.setProperty(map);
    }
    void clearUntilRemaining(int remaining) {
        // A negative number counts as 0; otherwise an empty queue would still pass the test and
        // dequeue would read a front that is not there.
        while (std::ssize(items) > std::max(remaining, 0))
            dequeue();
    }
    void dequeue() {
        // The handle is copied and the item removed first, so the queue is already up to date when
        // the scope reacts. A scope destroyed meanwhile is just forgotten; a live one drops its
        // properties before it returns to the pool, so that they do not linger into its next use.
        const Handle<ZuScope> scope = items.front().scope;
        items.pop_front();
        if (!scope)
            return;
        scope->unsetProperty();
        UIResourceManager::instance().returnInstance(*subUITemplate, &scope->sceneObject());
    }
    // Expiry times are set and compared on this one clock; the unscaled one runs on while game
    // time is stopped.
    double now() const { return useUnscaledTime ? Time::unscaledTime() : Time::time(); }

    Handle<SceneObject> subUITemplate;
    int maxItem = 5;
    float duration = 3;
    bool useUnscaledTime = true;
    bool canSetMaxItem = false;
    std::deque<Item> items;
    Registration pendingRelease;

    ENGINE_FIELDS(CanvasBinder, subUITemplate, maxItem, duration, useUnscaledTime, canSetMaxItem)
};

} // namespace

void registerCanvasBinders(ComponentRegistry& registry) {
    registry.add<CanvasAudioBinder, CanvasCanvasBinder, CanvasGridLayoutGroupBinder, CanvasStatefulCanvasOrderBinder,
                 CanvasTriggerQueueBinder>();
}

} // namespace ZuRuntime::UI
