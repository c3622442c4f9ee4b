#pragma once

#include "core/events/smart_event.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "ui/namespaces.h"

#include <memory>
#include <optional>

namespace Engine {
class CanvasScaler;
}

namespace ZuRuntime::UI {

class UIPanelElement;

/// Tells everything that is laid out by the screen when its size or its safe area has changed.
class ZuResolutionManager {
public:
    static ZuResolutionManager& instance();
    static bool hasInstance();
    ZuResolutionManager(const ZuResolutionManager&) = delete;
    ZuResolutionManager& operator=(const ZuResolutionManager&) = delete;

    ZuResolutionManager();
    ~ZuResolutionManager();

    const Event<>& onResolutionChange() const { return changed; }
    /// Adjusts the render resolution, takes note of the screen and tells everything that listens.
    void trigger();

    /// The render resolution that large screens are lowered to; 0 for none.
    int preferredWidth() const { return preferred.x; }
    int preferredHeight() const { return preferred.y; }
    /// Takes effect at the next adjustment.
    void setPreferredResolution(int width, int height) { preferred = {width, height}; }
    /// A screen taller than a portrait preference renders at the preference's height, one wider than a landscape
    /// preference at its width, both in the screen's own proportions and over all of it; any other renders at its
    /// own size.
    void adjustResolution();

    /// The part of the screen that nothing covers, in pixels: all of it, unless a device with a notch says otherwise.
    Engine::Rect safeArea() const;
    void setSafeArea(std::optional<Engine::Rect> area) { reportedSafeArea = area; }

private:
    void takeNote();

    std::optional<Engine::Rect> reportedSafeArea;
    Engine::Vec2i preferred{};
    Engine::Vec2i lastSize{}; ///< of the window, which the render resolution does not change
    Engine::Rect lastSafeArea;
    SmartEvent<> changed;
    std::unique_ptr<Registration> watch; // by pointer, so that this header needs only the token's name
};

/// Keeps a rectangle that is stretched over its canvas fitted to the screen. It is inert without a canvas scaler above.
class ScreenFitter : public Engine::Component {
public:
    ScreenFitter();
    ~ScreenFitter() override;

    void onCreated() override { initialize(); }
    void onParentChanged() override { initialize(); }
    void onEnabled() override { fitScreen(); }
    void fitScreen();

protected:
    virtual void fit(Engine::CanvasScaler& scaler, Engine::Vec2 screen, const Engine::Rect& safeArea) = 0;

private:
    void initialize();

    Engine::Handle<Engine::CanvasScaler> canvasScaler;
    std::unique_ptr<Registration> reg; // by pointer, so that this header needs only the token's name
};

/// Fits into the safe area with proportions between two limits. The safe frame covers what is left over.
class ScreenAspectFitter final : public ScreenFitter {
public:
    /// The panel lives as long as the game.
    static void setSafeFrame(UIPanelElement& panel);

    void onEnabled() override;
    void onDisabled() override;

private:
    void fit(Engine::CanvasScaler& scaler, Engine::Vec2 screen, const Engine::Rect& safeArea) override;

    float minRatio = 3.0f / 7; ///< width over height
    float maxRatio = 9.0f / 16;
    bool allowSafeFrame = true;
    bool setCanvasScaler = true;
    bool showsFrame = false;

    ENGINE_FIELDS(ScreenFitter, minRatio, maxRatio, allowSafeFrame, setCanvasScaler)
};

} // namespace ZuRuntime::UI
