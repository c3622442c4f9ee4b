#pragma once

#include "engine/math/vector.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class RenderDevice;

enum class Key { Other, Escape, Enter, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, Space, A, C, V, X, D };

/// Something that happened to the window, or that the player did.
struct HostEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerLeave,
        Wheel,
        KeyDown,
        KeyUp,
        Text,
        Pause,
        Resume,
        FocusGained,
        FocusLost,
        Quit
    };

    Kind kind = Kind::PointerMove;
    Vec2 position{};   ///< Pointers and wheel: pixels from the bottom left of the screen.
    int pointerId = 0; ///< The mouse and the first finger are 0.
    Vec2 wheel{};      ///< Notches; y is positive away from the player.
    Key key = Key::Other;
    bool isRepeat = false;
    bool control = false;
    bool shift = false;
    std::string text; ///< Typed characters, in UTF-8.
};

/// What the application runs in: a window, or nothing at all.
class Host {
public:
    virtual ~Host() = default;

    /// The pixels the game draws in: the render resolution while one is set, the window's drawable area otherwise.
    /// Pointer positions are in these pixels.
    virtual Vec2i screenSize() const = 0;
    /// The window's drawable area in pixels, whatever the game renders at.
    virtual Vec2i windowSize() const { return screenSize(); }
    /// Has the game render at `size`, shown scaled over the whole window, until it is set again; none renders at the
    /// window's own size. A host that cannot scale keeps the window's size.
    virtual void setRenderResolution(std::optional<Vec2i> /*size*/) {}
    /// Waits until the next frame is due, and answers the seconds since the previous call.
    virtual double waitForFrame() = 0;
    /// Everything that happened since the previous call. Still called, once a frame, while paused.
    virtual std::vector<HostEvent> takeEvents() = 0;

    /// Whether this frame is to be drawn.
    virtual bool wantsDrawing() const = 0;
    /// Null when the host cannot draw.
    virtual RenderDevice* renderDevice() = 0;
    /// Whether the game may wait for what the device readies at its own pace, as a stage's loading waits for its
    /// sprites' page and pictures. A host whose frames are to play as they replay without a device says no: what the
    /// game does in them must not hang on how long the device and the picture workers take.
    virtual bool mayWaitForDevice() const { return true; }

    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    /// Told when a text field gains or loses the keyboard.
    virtual void setTextInputActive(bool /*active*/) {}
    virtual void setTargetFrameRate(int /*framesPerSecond*/) {}
    virtual void setKeepScreenAwake(bool /*awake*/) {}
    /// Hands an already checked URL to the desktop. False when nothing could take it.
    virtual bool openUrl(const std::string& url) = 0;
};

/// A host without a window: time is virtual, input is injected, and nothing is drawn unless asked for.
class WindowlessHost final : public Host {
public:
    explicit WindowlessHost(Vec2i size = {1080, 1920}) : size(size) {}

    /// The window's size; the screen's too while no render resolution is set.
    void setScreenSize(Vec2i pixels) { size = pixels; }
    void setFrameDuration(double seconds) { frameDuration_ = seconds; }
    double frameDuration() const { return frameDuration_; }
    /// Delivered at the start of the next frame.
    void inject(HostEvent event) { events.push_back(std::move(event)); }
    void setDrawing(bool on) { drawing = on; }
    void setRenderDevice(std::shared_ptr<RenderDevice> newDevice) { device = std::move(newDevice); }
    void setMayWaitForDevice(bool may) { mayWait = may; }
    const std::vector<std::string>& openedUrls() const { return urls; }

    Vec2i screenSize() const override { return rendered.value_or(size); }
    Vec2i windowSize() const override { return size; }
    void setRenderResolution(std::optional<Vec2i> pixels) override { rendered = pixels; }
    double waitForFrame() override { return frameDuration_; }
    std::vector<HostEvent> takeEvents() override;
    bool wantsDrawing() const override { return drawing; }
    RenderDevice* renderDevice() override { return device.get(); }
    bool mayWaitForDevice() const override { return mayWait; }
    std::string clipboardText() const override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    bool openUrl(const std::string& url) override;

private:
    Vec2i size;
    std::optional<Vec2i> rendered;
    double frameDuration_ = 1.0 / 60;
    bool drawing = false;
    bool mayWait = true;
    std::vector<HostEvent> events;
    std::shared_ptr<RenderDevice> device;
    std::string clipboard;
    std::vector<std::string> urls;
};

} // namespace Engine
