/*
 * Keeps parts of the UI fitted to the screen and its safe area. ZuResolutionManager compares the
 * window size and the safe area with its last note before a layout; when either differs, it
 * adjusts the render resolution and then fires one event. The fitters and the background expander
 * subscribe to it and work out their rectangles in pixels, divided by the canvas scale. While
 * inactive they skip this, and catch up when enabled. DragThresholdFitter stands apart: it acts
 * when enabled and does not listen.
 */
#include "ui/layout/screen_fitting.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/input/event_system.h"
#include "engine/scene/component_class.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "ui/binders/targets.h"
#include "ui/layout/components.h"
#include "ui/panels/panel.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

// At least one pixel each way, so that ratios and scales worked out from it have no zero to divide
// by.
Vec2 screenSize() {
    return glm::max(Vec2(Application::instance().screenSize()), 1.0f);
}

struct SafeFrame : Singleton<SafeFrame> {
    UIPanelElement* panel = nullptr;
};

/// Insets its rectangle to the safe area.
class SafeRect final : public ScreenFitter {
    void fit(CanvasScaler& scaler, Vec2 screen, const Rect& safeArea) override {
        // Chosen before the scale is asked for, as that must be the scale of the new setting. A
        // safe area of 1080 x 2340 has a ratio of 0.46, below 9:16, and gives 0.
        scaler.match = referenceRatio > safeArea.width / safeArea.height ? 0 : 1;
        const float scale = scaler.scaleFor(screen);
        rectTransform().setOffsets(safeArea.min() / scale, (safeArea.max() - screen) / scale);
    }

    float referenceRatio = 9.0f / 16;

    ENGINE_FIELDS(ScreenFitter, referenceRatio)
};

/// Grows a background out of a `ScreenAspectFitter`'s area to the edges of the screen.
class RectExpandToSafeArea final : public Component {
public:
    void onCreated() override {
        fitter = getComponentInParent<ScreenAspectFitter>();
        // The first offsets are kept because expand() overwrites them and starts from these each
        // time; otherwise every change would add to the last.
        originalMin = rectTransform().offsetMin();
        originalMax = rectTransform().offsetMax();
        reg = ZuResolutionManager::instance().onResolutionChange().subscribe([this] { expand(); });
    }
    void onEnabled() override { expand(); }

private:
    void expand() {
        Canvas* canvas = getComponentInParent<Canvas>();
        if (!fitter || !canvas || !isActiveAndEnabled())
            return;
        fitter->fitScreen(); // it may hear of the change after this
        canvas->root().fitScreen();
        const Rect area = fitter->rectTransform().worldBounds();
        const float scale = canvas->scaleFactor();
        // The flags count as 0 or 1, so an edge that is not to expand keeps its original offset.
        // With an area that starts 100 pixels above the bottom and a scale of 2, expandBottom
        // lowers the edge by 50.
        rectTransform().setOffsets(originalMin - area.min() / scale * Vec2(expandLeft, expandBottom),
                                   originalMax + (screenSize() - area.max()) / scale * Vec2(expandRight, expandTop));
    }

    bool expandTop = false, expandBottom = false, expandLeft = false, expandRight = false;
    Handle<ScreenAspectFitter> fitter;
    Vec2 originalMin{}, originalMax{};
    Registration reg;

    ENGINE_FIELDS(Component, expandTop, expandBottom, expandLeft, expandRight)
};

/// Scales the drag threshold with the canvas, so that a tap on a dense screen is not taken for a drag.
class DragThresholdFitter final : public Component {
public:
    void onCreated() override { findOwn(*this, myCanvas); }
    void onEnabled() override {
        constexpr float dragThreshold = 5;
        EventSystem::instance().setDragThreshold(std::ceil(myCanvas->scaleFactor() * dragThreshold));
    }

private:
    Handle<Canvas> myCanvas;

    ENGINE_FIELDS(Component, myCanvas)
};

} // namespace

ZuResolutionManager::ZuResolutionManager() : watch(std::make_unique<Registration>()) {
    adjustResolution();
    takeNote();
    *watch = LayoutSystem::instance().beforeLayout().subscribe([this] {
        if (Application::instance().host().windowSize() != lastSize || safeArea() != lastSafeArea)
            trigger();
    });
}

ZuResolutionManager::~ZuResolutionManager() = default;

void ZuResolutionManager::trigger() {
    // Adjusting comes first, because without a reported safe area the note holds the screen size,
    // which the render resolution changes. The note precedes the event, so that a layout run by a
    // listener does not find the same change again.
    adjustResolution();
    takeNote();
    changed.fire();
}

void ZuResolutionManager::takeNote() {
    lastSize = Application::instance().host().windowSize();
    lastSafeArea = safeArea();
}

void ZuResolutionManager::adjustResolution() {
    Host& host = Application::instance().host();
    const Vec2i window = host.windowSize();
    const int width = window.x;
    const int height = window.y;
    const int wanted = preferred.x;
    const int high = preferred.y;
    if (wanted <= 0 || high <= 0)
        return;
    // In whole pixels, rounded down as the proportion would be.
    const auto scaled = [](int length, int to, int from) {
        return static_cast<int>(std::int64_t{length} * to / std::max(from, 1));
    };
    // Stays empty for a screen that is not lowered. A window of 1440 x 3200 with a preference of
    // 1080 x 1920 renders 1440 * 1920 / 3200 = 864 wide and 1920 high.
    std::optional<Vec2i> rendered;
    if (high >= wanted && height > high)
        rendered = Vec2i(scaled(width, high, height), high);
    else if (wanted >= high && width > wanted)
        rendered = Vec2i(wanted, scaled(height, wanted, width));
    const Vec2i before = host.screenSize();
    host.setRenderResolution(rendered);
    if (host.screenSize() != before)
        LogUtil::log(fmt::format("Rendering at {} x {} on a screen of {} x {}", host.screenSize().x,
                                 host.screenSize().y, width, height));
}

Rect ZuResolutionManager::safeArea() const {
    return reportedSafeArea.value_or(Rect::fromMinMax({}, screenSize()));
}

ScreenFitter::ScreenFitter() : reg(std::make_unique<Registration>()) {}

ScreenFitter::~ScreenFitter() = default;

void ScreenFitter::initialize() {
    canvasScaler = getComponentInParent<CanvasScaler>(Search::IncludeInactive);
    if (!canvasScaler)
        return;
    // The offsets or size delta that fit() writes are relative to the parent, which needs
    // stretched anchors. Assigning to reg then replaces the subscription made under an earlier
    // parent, so a move does not lead to fitting twice.
    rectTransform().setAnchors({0, 0}, {1, 1});
    *reg = ZuResolutionManager::instance().onResolutionChange().subscribe([this] { fitScreen(); });
    fitScreen();
}

void ScreenFitter::fitScreen() {
    if (canvasScaler && isActiveAndEnabled())
        fit(*canvasScaler, screenSize(), ZuResolutionManager::instance().safeArea());
}

void ScreenAspectFitter::setSafeFrame(UIPanelElement& panel) {
    SafeFrame::instance().panel = &panel;
}

void ScreenAspectFitter::onEnabled() {
    ScreenFitter::onEnabled();
    UIPanelElement* frame = SafeFrame::instance().panel;
    // Remembered, so that onDisabled() hides the frame only if this fitter has shown it.
    showsFrame = allowSafeFrame && frame;
    if (showsFrame)
        frame->showPanel();
}

void ScreenAspectFitter::onDisabled() {
    if (std::exchange(showsFrame, false) && SafeFrame::hasInstance())
        SafeFrame::instance().panel->hidePanel();
}

void ScreenAspectFitter::fit(CanvasScaler& scaler, Vec2 screen, const Rect& safeArea) {
    constexpr float threshold = 0.01f;
    const float ratio = safeArea.width / safeArea.height;
    const bool isTooNarrow = ratio < minRatio - threshold;
    // With limits of 3:7 and 9:16, a safe area of 1080 x 2700 (0.4) is too narrow and is cut to a
    // height of 2520; one of 1536 x 2048 (0.75) is cut to a width of 1152.
    Vec2 target = safeArea.size();
    if (isTooNarrow)
        target.y = target.x / minRatio;
    else if (ratio > maxRatio + threshold)
        target.x = target.y * maxRatio;
    if (setCanvasScaler)
        scaler.match = isTooNarrow ? 0 : 1;
    const float scale = scaler.scaleFor(screen);
    rectTransform().setAnchoredPosition((safeArea.center() - screen / 2.0f) / scale);
    rectTransform().setSizeDelta((target - screen) / scale);
}

void registerScreenFitting(ComponentRegistry& registry) {
    registry.add<ScreenAspectFitter, SafeRect, RectExpandToSafeArea, DragThresholdFitter>();
}

ZU_SINGLETON_ACCESSORS(ZuResolutionManager)

} // namespace ZuRuntime::UI
