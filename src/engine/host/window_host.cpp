#include "engine/host/window_host.h"

#include "core/throw_error.h"
#include "engine/host/window_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Kind = HostEvent::Kind;

constexpr Vec2i smallestWindow{216, 384};
constexpr Vec2i designSize{1080, 1920};
constexpr double minimisedFrame = 0.1;

Key keyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    case SDLK_a: return Key::A;
    case SDLK_c: return Key::C;
    case SDLK_v: return Key::V;
    case SDLK_x: return Key::X;
    case SDLK_d: return Key::D;
    default: return Key::Other;
    }
}

Vec2i sizeThatFitsScreen() {
    SDL_Rect screen{0, 0, designSize.x, designSize.y};
    SDL_GetDisplayUsableBounds(0, &screen);
    const int height = std::min({screen.h * 9 / 10, screen.w * designSize.y / designSize.x, designSize.y});
    return {height * designSize.x / designSize.y, height};
}

[[noreturn]] void failToOpen(const std::string& reason) {
    throwError<NotSupportedException>("There is no display to open a window on (" + reason + ").");
}

/// Keeps the video system running.
class Video {
public:
    Video() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            failToOpen(SDL_GetError());
        // Left to itself, SDL falls back on a window that nobody can see.
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
            SDL_Quit();
            failToOpen("neither X11 nor Wayland answers");
        }
    }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    ~Video() { SDL_Quit(); }
};

class WindowHost final : public Host {
public:
    explicit WindowHost(const WindowOptions& options) {
        const Vec2i size = glm::max(options.size.value_or(sizeThatFitsScreen()), smallestWindow);
        window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                      size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window)
            failToOpen(SDL_GetError());
        SDL_SetWindowMinimumSize(window.get(), smallestWindow.x, smallestWindow.y);
        device = createWindowDevice(*window);
        SDL_StopTextInput();
        measure();
    }

    Vec2i screenSize() const override { return pixels; }
    bool wantsDrawing() const override { return !isMinimised; }
    RenderDevice* renderDevice() override { return device.get(); }

    double waitForFrame() override {
        // Where the display's refresh has already held the frame back, the deadline has passed and nothing sleeps.
        const auto period = std::chrono::round<Clock::duration>(Seconds(isMinimised ? minimisedFrame : framePeriod));
        deadline = std::max(deadline + period, Clock::now() - period / 8);
        std::this_thread::sleep_until(deadline);
        const Clock::time_point now = Clock::now();
        device->startFrame();
        return Seconds(now - std::exchange(lastFrame, now)).count();
    }

    std::vector<HostEvent> takeEvents() override {
        std::vector<HostEvent> events;
        for (SDL_Event event; SDL_PollEvent(&event);) {
            if (auto translated = translate(event))
                events.push_back(std::move(*translated));
        }
        measure();
        return events;
    }

    std::string clipboardText() const override {
        const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
        return text ? text.get() : "";
    }
    void setClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    void setTextInputActive(bool active) override { active ? SDL_StartTextInput() : SDL_StopTextInput(); }
    void setTargetFrameRate(int framesPerSecond) override {
        framePeriod = 1.0 / (framesPerSecond > 0 ? framesPerSecond : 60);
    }
    void setKeepScreenAwake(bool awake) override { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }
    bool openUrl(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

private:
    void measure() {
        SDL_GetWindowSize(window.get(), &points.x, &points.y);
        SDL_GetWindowSizeInPixels(window.get(), &pixels.x, &pixels.y);
    }

    Vec2 toPixels(int x, int y) const {
        return Vec2(float(x) + 0.5f, float(points.y - y) - 0.5f) * Vec2(pixels) / Vec2(glm::max(points, 1));
    }

    std::optional<HostEvent> translate(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: return HostEvent{.kind = Kind::Quit};
        case SDL_WINDOWEVENT: {
            const std::optional<Kind> kind = windowChange(event.window.event);
            return kind ? std::optional(HostEvent{.kind = *kind}) : std::nullopt;
        }
        case SDL_MOUSEMOTION:
            return HostEvent{.kind = Kind::PointerMove, .position = toPixels(event.motion.x, event.motion.y)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            return HostEvent{.kind = event.button.state == SDL_PRESSED ? Kind::PointerDown : Kind::PointerUp,
                             .position = toPixels(event.button.x, event.button.y)};
        case SDL_MOUSEWHEEL:
            return HostEvent{.kind = Kind::Wheel,
                             .position = toPixels(event.wheel.mouseX, event.wheel.mouseY),
                             .wheel = {event.wheel.preciseX, event.wheel.preciseY}};
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return HostEvent{.kind = event.key.state == SDL_PRESSED ? Kind::KeyDown : Kind::KeyUp,
                             .key = keyOf(event.key.keysym.sym),
                             .isRepeat = event.key.repeat != 0,
                             .control = (event.key.keysym.mod & KMOD_CTRL) != 0,
                             .shift = (event.key.keysym.mod & KMOD_SHIFT) != 0};
        case SDL_TEXTINPUT: return HostEvent{.kind = Kind::Text, .text = event.text.text};
        default: return std::nullopt;
        }
    }

    std::optional<Kind> windowChange(Uint8 change) {
        switch (change) {
        case SDL_WINDOWEVENT_MINIMIZED: isMinimised = true; return Kind::Pause;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return std::exchange(isMinimised, false) ? std::optional(Kind::Resume) : std::nullopt;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Kind::FocusGained;
        case SDL_WINDOWEVENT_FOCUS_LOST: return Kind::FocusLost;
        case SDL_WINDOWEVENT_LEAVE: return Kind::PointerLeave;
        default: return std::nullopt;
        }
    }

    Video video;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<WindowDevice> device;
    Vec2i points{};
    Vec2i pixels{};
    bool isMinimised = false;
    double framePeriod = 1.0 / 60;
    Clock::time_point lastFrame = Clock::now();
    Clock::time_point deadline = lastFrame;
};

} // namespace

std::unique_ptr<Host> openWindow(const WindowOptions& options) {
    return std::make_unique<WindowHost>(options);
}

} // namespace Engine
