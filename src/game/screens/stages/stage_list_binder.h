#pragma once

#include "core/events/fwd.h"
#include "core/events/registration.h"
#include "game/info/namespaces.h"
#include "ui/lists/infinite_lists.h"

#include <limits>

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall::UI {

/// The stage list of the stage selection as a snapping carousel. One item, the page, stands at a chosen point of the
/// viewport; writing "page" brings that item there, a fling that slows down snaps to the nearest item, and the page
/// under that point is reported through "pageChangeCallback". Pages count from 1.
class StageSelectUI_StageItemInfiniteListBinder final : public CanvasInfiniteListBinder {
public:
    static constexpr float noTarget = std::numeric_limits<float>::lowest();

    void onCreated() override;
    void onFrame() override;
    void onRectSizeChanged() override;
    void onDisabled() override;

    void selectIndex(int contentIndex);
    int getClosestToSelectedIndex() const;
    void recalculateSelectedOffset();
    void setDirty() { isDirty = true; }
    void onSnap() { selectIndex(getClosestToSelectedIndex()); }
    int currentSelectedIndex() const { return currentSelectedIndex_; }

    float selectedRelativeViewportAxisPosition = 0.5f;
    float selectedItemAxisAnchor = 0.5f;
    float reachSelectedThreshold = 1;
    bool animateOnFirstSelectedAfterEnabled = false;
    bool animateOnSelected = false;
    float animationSpeed = 3;
    float scrollStopVelocityThreshold = 15;
    bool snapToSelectedOnScrollEnd = true;
    bool selectPageOnScroll = true;

protected:
    void monitorProperties() override;

private:
    float viewportAxisSize() const;
    float contentPosition() const;
    void setContentPosition(float position);
    bool isScrolling() const;
    bool requireSnap() const;
    bool isDragging() const;
    void clearTarget();
    void reportPage(int page);
    void onScrollRectUpdate();

    int currentSelectedIndex_ = 1;
    bool isSelectionDirty = false;
    float targetPosition = noTarget;
    bool hasFirstSelected = false;
    bool isDirty = false;
    bool _requireSnap = false;
    Registration pageReport;

    ENGINE_FIELDS(CanvasInfiniteListBinder, selectedRelativeViewportAxisPosition, selectedItemAxisAnchor,
                  reachSelectedThreshold, animateOnFirstSelectedAfterEnabled, animateOnSelected, animationSpeed,
                  scrollStopVelocityThreshold, snapToSelectedOnScrollEnd, selectPageOnScroll)
};

void registerStageComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::UI
