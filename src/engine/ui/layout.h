#pragma once

#include "engine/scene/component.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ZuEngine {
class Registration;
template <typename... Args>
class SmartEvent;
}

// Layout goes axis by axis, 0 (horizontal) before 1 (vertical), so that a height can depend on a width. On each axis
// the elements are measured from the leaves up, and then the controllers place things from the root down.

namespace Engine {

class LayoutGroup;

/// What something asks for on one axis. A negative value asks for nothing.
struct LayoutSizes {
    float min = -1;
    float preferred = -1;
    float flexible = -1; ///< its weight when spare room is shared out
};

/// A component that has a say in the size of its object.
struct ILayoutElement {
    /// The place for work that `layoutSizes` answers from; the children have been measured.
    virtual void calculateLayoutInput(int /*axis*/) {}
    virtual LayoutSizes layoutSizes(int axis) = 0;
    /// Of several elements on an object, the highest priority that asks decides, and among equals the largest wish.
    /// An element above 0 also overrules the size the object was given.
    virtual int layoutPriority() const { return 0; }

protected:
    ~ILayoutElement() = default;
};

/// A component that sets the size of its own object.
struct ILayoutSelfController {
    virtual void fitSelf(int axis) = 0;

protected:
    ~ILayoutSelfController() = default;
};

/// A component that places the children of its object.
struct ILayoutGroup {
    virtual void arrangeChildren(int axis) = 0;

protected:
    ~ILayoutGroup() = default;
};

/// Rebuilds the layouts that have changed, twice a frame, and no others.
class LayoutSystem {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static LayoutSystem& instance();
    static bool hasInstance();

    LayoutSystem(const LayoutSystem&) = delete;
    LayoutSystem& operator=(const LayoutSystem&) = delete;

    LayoutSystem();
    ~LayoutSystem();

    /// What the enabled elements of the object ask for together. Nothing is negative, and `preferred` is at least
    /// `min`.
    static LayoutSizes sizesOf(const SceneObject& object, int axis);
    /// As above, for an object that was given `ownSize`, which only elements of a priority above 0 overrule.
    static LayoutSizes sizesOf(const SceneObject& object, int axis, float ownSize);

    /// Queues the layout that the object is part of.
    static void markForRebuild(SceneObject& object);
    /// Lays the object and its groups' children out at once.
    static void rebuildNow(SceneObject& object);
    /// Does everything that is queued now, for code that needs the sizes before the frame gets there.
    void flush();
    bool isRebuilding() const { return rebuilding; }
    /// Runs `action` once, when the layout queued by then has been done: at the end of the next flush, or of the one
    /// that is running. What depends on laid-out sizes waits so for the frame's own layout instead of forcing one.
    void whenLaidOut(std::function<void()> action);

    SmartEvent<>& beforeLayout();

private:
    friend class LayoutGroup;

    void noticeChangedChildren();
    void rebuildQueued();

    std::unique_ptr<SmartEvent<>> beforeLayout_;
    std::vector<Handle<SceneObject>> queue;
    std::vector<Handle<SceneObject>> rebuilt; // in this flush, once for each time
    std::vector<Handle<LayoutGroup>> groups;  // the enabled ones, and some that no longer are
    std::vector<std::function<void()>> laidOut;
    std::optional<std::uint64_t> watchedArrangement;
    std::size_t watchedGroups = 0; // in the list when it was last looked through
    bool rebuilding = false;
    std::unique_ptr<Registration> system;
};

/// A component whose coming, going and changing matter to the layout round it. Overrides must call these.
class LayoutComponent : public Component {
public:
    void setLayoutDirty();

    void onEnabled() override { setLayoutDirty(); }
    void onDisabled() override;
    void onRectSizeChanged() override { setLayoutDirty(); }
    void onParentChanged() override { setLayoutDirty(); }
    void onFieldsChanged() override { setLayoutDirty(); }
};

} // namespace Engine
