#pragma once

#include "engine/host.h"
#include "game/info/namespaces.h"

#include <cstdint>
#include <memory>

namespace Kelvo::Marchfall {

/// Plays a window's frames the way `playtest` plays its own: each lasts a 60th of a second, the wall clock stands still
/// but for a 60th of a second before each frame that runs, and the disk, the picture workers and the network are waited
/// for between frames rather than outrun; the device, which `playtest` lacks, is waited for by nothing that the game
/// does. So a session recorded in the window is, frame for frame, one that `playtest` replays. The frames are still
/// paced in real time, so the game plays at its usual speed unless a frame takes longer.
class VirtualTimeHost final : public Engine::Host {
public:
    /// Stops the device's clock at this instant, in UTC as `playtest` keeps it.
    explicit VirtualTimeHost(std::unique_ptr<Engine::Host> window);

    static constexpr double frameSeconds = 1.0 / 60;

    Engine::Vec2i screenSize() const override { return window->screenSize(); }
    Engine::Vec2i windowSize() const override { return window->windowSize(); }
    void setRenderResolution(std::optional<Engine::Vec2i> size) override { window->setRenderResolution(size); }
    double waitForFrame() override;
    std::vector<Engine::HostEvent> takeEvents() override;
    bool wantsDrawing() const override { return window->wantsDrawing(); }
    Engine::RenderDevice* renderDevice() override { return window->renderDevice(); }
    /// The replay has no device to wait for, so the window's frames go on as if there were none to wait for either.
    bool mayWaitForDevice() const override { return false; }
    std::string clipboardText() const override { return window->clipboardText(); }
    void setClipboardText(const std::string& text) override { window->setClipboardText(text); }
    void setTextInputActive(bool active) override { window->setTextInputActive(active); }
    /// Kept at 60 frames a second, which is what the replay plays: fewer would play the game slower than the clock.
    void setTargetFrameRate(int /*framesPerSecond*/) override {}
    void setKeepScreenAwake(bool awake) override { window->setKeepScreenAwake(awake); }
    bool openUrl(const std::string& url) override { return window->openUrl(url); }

private:
    std::unique_ptr<Engine::Host> window;
    std::int64_t frames = 0;
    bool paused = false;
};

} // namespace Kelvo::Marchfall
