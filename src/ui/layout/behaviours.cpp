/*
 * Small components that templates attach to objects: they react to engine callbacks such as
 * creation, selection, pointer moves and child changes, and answer by switching objects, changing
 * a mesh or invoking event lists. The markers build on one another: SelectedGraphic decides when a
 * marker shows and where, HoverGraphic adds the pointer and a sound, and the tab version replaces
 * the jump by a tween. CanvasSelectionBarListBinder hands new tabs the shared bar, which may
 * happen after a tab was selected.
 */
#include "core/log.h"
#include "core/singleton.h"
#include "engine/content/content_check.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "ui/anim/tweens.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/binders/targets.h"
#include "ui/layout/components.h"
#include "ui/layout/rect_following.h"
#include "ui/layout/zu_slider.h"
#include "ui/lists/list_binder.h"

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

// Switches on the listed objects when it is created. An empty handle is logged with this object's
// name and skipped, so the remaining ones are still activated.
class EnableOnAwake final : public Component {
    void onCreated() override {
        for (const Handle<SceneObject>& object : objectsToEnable) {
            if (object)
                object->setActive(true);
            else
                LogUtil::logError("EnableOnAwake NULL: " + name());
        }
    }

    std::vector<Handle<SceneObject>> objectsToEnable;

    ENGINE_FIELDS(Component, objectsToEnable)
};

/// Mirrors the graphic beside it within its rectangle.
class GraphicFlipEffect final : public MeshModifier {
    void modifyMesh(Mesh& mesh) override {
        const Vec2 centre = rectTransform().rect().center();
        // The flags act as factors 0 or 1, so a flipped axis gets 2 * centre - position and the
        // other stays put: with the centre at 50, a vertex at 20 goes to 80.
        for (Vertex& vertex : mesh.vertices)
            vertex.position += 2.0f * (centre - vertex.position) * Vec2(horizontal, vertical);
    }

    bool horizontal = false, vertical = false;

    ENGINE_FIELDS(MeshModifier, horizontal, vertical)
};

/// Shows a marker, which several widgets may share, while its object is the selected one.
class SelectedGraphic : public Component, public ISelectHandler, public IDeselectHandler {
public:
    void onSelect() override {
        selected = true;
        enableTarget();
    }
    void onDeselect() override {
        selected = false;
        disableTarget();
    }
    // The selection may have moved while this was disabled, so it is read afresh. If another
    // object is selected and its marker is this same graphic, the graphic is left alone, since
    // hiding it would blank the marker of the selected widget.
    void onEnabled() override {
        const SceneObject* selection = EventSystem::instance().selected();
        const SelectedGraphic* owner = selection ? selection->getComponent<SelectedGraphic>() : nullptr;
        selected = false;
        // A virtual call: a HoverGraphic plays its sound here too, and with handleSelect off it
        // leaves selected at false.
        if (selection == &sceneObject())
            onSelect();
        else if (!owner || owner->graphic != graphic)
            disableTarget();
    }
    // Hides the graphic only when this object holds the selection, as another widget may be using
    // it.
    void onDisabled() override {
        if (selected)
            disableTarget();
    }
    void onLateFrame() override {
        if (!selected || transform().position() == lastPosition)
            return;
        lastPosition = transform().position();
        if (graphic && relocate)
            doPositionFix();
    }

protected:
    void enableTarget() {
        if (graphic)
            graphic->setActive(true);
        // Placing also stores lastPosition, so the next late frame sees no movement and does not
        // position the marker a second time.
        place();
    }
    void disableTarget() {
        if (graphic && !dontDisableOnDeselect)
            graphic->setActive(false);
    }
    virtual void doRelocate() { graphic->transform().setPosition(transform().position()); }
    /// Keeps the marker on this object while it moves.
    virtual void doPositionFix() { doRelocate(); }

    Handle<SceneObject> graphic;
    bool relocate = false; ///< moves the marker onto this object
    bool selected = false;

private:
    void place() {
        lastPosition = transform().position();
        if (graphic && relocate)
            doRelocate();
    }

    bool dontDisableOnDeselect = false;
    Vec2 lastPosition{};

    ENGINE_FIELDS(Component, graphic, relocate, dontDisableOnDeselect)
};

/// Also shows the marker, with a sound, under the pointer.
class HoverGraphic final : public SelectedGraphic, public IPointerEnterHandler, public IPointerExitHandler {
    void onPointerEnter(PointerEvent&) override {
        enableTarget();
        playSound();
    }
    void onPointerExit(PointerEvent&) override {
        if (!selected)
            disableTarget();
    }
    void onSelect() override {
        if (!handleSelect)
            return;
        SelectedGraphic::onSelect();
        playSound();
    }
    void onDeselect() override {
        if (handleSelect)
            SelectedGraphic::onDeselect();
    }
    void checkContent(ContentCheck& check) const override {
        check.require(ContentCheck::Kind::Sound, onSelectSoundEvent);
    }
    void playSound() const {
        if (!onSelectSoundEvent.empty())
            CanvasAudioManager::playOneShot(onSelectSoundEvent);
    }

    // When off, selected stays false: the marker then shows for the pointer alone, and hiding it
    // on exit is not held back.
    bool handleSelect = true;
    std::string onSelectSoundEvent;

    ENGINE_FIELDS(SelectedGraphic, handleSelect, onSelectSoundEvent)
};

/// On a tab: has the bar glide to it, and take its size, when it is selected.
class CanvasSelectionBarTweenGraphic final : public SelectedGraphic {
public:
    CanvasSelectionBarTweenGraphic() { relocate = true; }

    void onCreated() override { followingTarget = getComponent<RectFollowingTarget>(); }

    // A tab selected before it got its bar had no graphic to show, so enableTarget is repeated
    // here. The handles must be set first, because it leads to doRelocate, which uses them.
    // rectFollower may be null; then only the tween runs.
    void setTarget(PositionTween& barTween, RectFollowerBase* rectFollower) {
        tween = &barTween;
        graphic = &barTween.sceneObject();
        follower = rectFollower;
        if (selected)
            enableTarget();
    }

private:
    void doRelocate() override {
        // A new selection also gives the follower its target; doPositionFix, used while the tab
        // itself moves, only aims the tween again.
        if (followingTarget && follower)
            follower->setFollowing(followingTarget.get());
        doPositionFix();
    }
    void doPositionFix() override {
        if (tween)
            tween->start(transform().position());
    }

    Handle<PositionTween> tween;
    Handle<RectFollowerBase> follower;
    Handle<RectFollowingTarget> followingTarget;

    ENGINE_FIELDS(SelectedGraphic, tween)
};

/// A list of tabs that share one sliding bar.
class CanvasSelectionBarListBinder final : public CanvasListBinder {
    ZuScope& createSubUI(int index, const ListItem& content) override {
        ZuScope& item = CanvasListBinder::createSubUI(index, content);
        if (auto* marker = item.getComponent<CanvasSelectionBarTweenGraphic>(); marker && toggleGraphic)
            marker->setTarget(*toggleGraphic, rectFollower.get());
        return item;
    }

    Handle<PositionTween> toggleGraphic;
    Handle<RectFollowerBase> rectFollower;

    ENGINE_FIELDS(CanvasListBinder, toggleGraphic, rectFollower)
};

class EnableDisableEvent final : public Component {
    void onEnabled() override { enableEvent.invoke(); }
    void onDisabled() override { disableEvent.invoke(); }

    EventList enableEvent, disableEvent;

    ENGINE_FIELDS(Component, enableEvent, disableEvent)
};

/// Tells whether its object has children: at first, and when that changes.
class OnChildExistChangeEvent final : public Component {
    void onCreated() override { onChildrenChanged(); }
    void onChildrenChanged() override {
        const std::size_t childCount = sceneObject().children().size();
        // The new count is stored before the event runs, so a listener that adds or removes
        // children is compared with the right value. Only crossing zero counts: 0 to 2 invokes
        // onExistEvent, 2 to 3 nothing, 3 to 0 onNoneEvent. With no earlier count, one of the two
        // is invoked regardless.
        const std::optional<std::size_t> before = std::exchange(childCountCache, childCount);
        if (!before || (*before > 0) != (childCount > 0))
            (childCount > 0 ? onExistEvent : onNoneEvent).invoke();
    }

    EventList onExistEvent, onNoneEvent;
    std::optional<std::size_t> childCountCache; // empty until first counted

    ENGINE_FIELDS(Component, onExistEvent, onNoneEvent)
};

/// Reports a press anywhere outside its rectangle, by which a tooltip closes.
class DisableOnAnywhereClicked final : public Component {
    void onFrame() override {
        int pointerId = -1;
        Vec2 press{};
        if (isPointerDown(pointerId, press) && canDisable(press))
            onDisableEvent.invoke();
    }
    /// A touch that began in this frame, else the mouse button pressed in it (id -1).
    static bool isPointerDown(int& pointerId, Vec2& position) {
        pointerId = -1;
        position = {};
        const Input& input = Input::instance();
        if (!input.wasPointerPressed())
            return false;
        const auto began = std::ranges::find(input.touches(), TouchPhase::Began, &Touch::phase);
        if (began != input.touches().end()) {
            pointerId = began->fingerId;
            position = began->position;
        } else {
            position = input.pointerPosition();
        }
        return true;
    }
    bool canDisable(Vec2 press) const {
        // With includeSelf any press counts. Otherwise a press is ignored only if it both hits
        // something in the event system and lies within this rectangle.
        return includeSelf || !EventSystem::instance().hitTest(press) || !rectTransform().worldBounds().contains(press);
    }

    bool includeSelf = false;
    EventList onDisableEvent;

    ENGINE_FIELDS(Component, includeSelf, onDisableEvent)
};

} // namespace

// Adds the components above, and ZuSlider from its own header. The others are local to this file,
// so a class left out here could not be registered elsewhere.
void registerBehaviours(ComponentRegistry& registry) {
    registry.add<EnableOnAwake, EnableDisableEvent, OnChildExistChangeEvent, DisableOnAnywhereClicked>();
    registry.add<GraphicFlipEffect, SelectedGraphic, HoverGraphic, ZuSlider>();
    registry.add<CanvasSelectionBarTweenGraphic, CanvasSelectionBarListBinder>();
}

ZU_SINGLETON_ACCESSORS(CanvasAudioManager)

} // namespace ZuRuntime::UI
