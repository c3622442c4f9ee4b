#include "engine/host/window_host.h"

#include "core/throw_error.h"
#include "engine/host/thread_slices.h"
#include "engine/host/window_device.h"
#include "engine/render/picture_workers.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Kind = HostEvent::Kind;

constexpr Vec2i smallestWindow{216, 384};
constexpr Vec2i designSize{1080, 1920};
constexpr double minimisedFrame = 0.1;

/// SDL turns an interrupt and a termination into a quit, so that the game ends in its orderly way and writes its save
/// first; a hang-up, which the terminal that started the game sends as it closes, would end the game on the spot and
/// lose what the auto-save has not written yet. It is made a quit too, unless the game was started to ignore it.
volatile std::sig_atomic_t hungUp = 0;

void noteHangUp(int) {
    hungUp = 1;
}

/// Answers what it replaced, for the window's end to put back.
struct sigaction quitOnHangUp() {
    struct sigaction action {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGHUP, &action, &previous);
    if (previous.sa_handler == SIG_IGN)
        sigaction(SIGHUP, &previous, nullptr);
    return previous;
}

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

/// The variable in which the graphics driver that draws without a card takes how many threads to draw with, one for
/// each processor if it is not set.
constexpr const char* drawingThreadsVariable = "LP_NUM_THREADS";

/// How many threads a driver that draws on the processor may draw with: a quarter of the processors, at least one, are
/// left to the rest. Such a driver splits each frame between its threads and waits for the slowest, so a frame that
/// wants every processor waits for whichever one is busy with something else (the game's own main thread, the display
/// server, another program) for a time slice; with a few to spare it has none of those to wait for, and each frame
/// takes a little longer.
unsigned drawingThreadsFor(unsigned processors) {
    return std::max(1u, processors - std::max(1u, processors / 4));
}

/// Chooses the driver's threads where the player has not. The driver reads the variable as it starts.
void chooseDrawingThreads() {
    const std::string threads = std::to_string(drawingThreadsFor(std::max(1u, std::thread::hardware_concurrency())));
    setenv(drawingThreadsVariable, threads.c_str(), 0);
}

/// Whether the window's graphics driver draws on the processor, over several threads: the drivers of that kind that
/// the systems here come with name themselves so.
bool drawsOnProcessors() {
    if (!SDL_GL_GetCurrentContext())
        return false; // no driver at all, and the game draws by itself on the main thread
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned rendererName = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(rendererName) : nullptr;
    if (!name)
        return false;
    const std::string_view named(reinterpret_cast<const char*>(name));
    return named.find("llvmpipe") != std::string_view::npos || named.find("softpipe") != std::string_view::npos;
}

/// What the driver that draws on the processor names its drawing threads after.
constexpr std::string_view drawingThreadName = "llvmpipe";

/// The slices of processor time that the drawing threads and the main thread ask for. Each frame wakes them for a few
/// milliseconds and waits for the last of them; on a machine busy with other programs, a thread that wakes with the
/// ordinary slices waits for the one on its processor to use up its own, several milliseconds, and the frame with it.
constexpr std::chrono::microseconds drawingSlice{500};

/// Keeps a driver that draws on the processors from waiting for the game's other threads while the window lasts: the
/// picture workers give way to it, and its drawing threads and the thread that opened the window take short slices.
/// That thread has its own slice back when the window goes.
class BesideDrawingThreads {
public:
    BesideDrawingThreads() : sliceBefore(ownSlice()) { askForShortSlices(drawingThreadName, drawingSlice); }
    ~BesideDrawingThreads() { takeSlice(sliceBefore); }
    BesideDrawingThreads(const BesideDrawingThreads&) = delete;
    BesideDrawingThreads& operator=(const BesideDrawingThreads&) = delete;

private:
    PictureWorkers::GivingWay givingWay;
    std::optional<std::chrono::microseconds> sliceBefore;
};

/// Draws with the window's device, and has the picture workers start no job meanwhile: a driver that draws on every
/// processor is held up by any of them that is busy, at whatever priority.
class DeviceBesideWorkers final : public WindowDevice {
public:
    explicit DeviceBesideWorkers(std::unique_ptr<WindowDevice> device) : device(std::move(device)) {}

    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        if (countsDrawing)
            device->startCountingDrawing();
        const PictureWorkers::Pause pause;
        device->draw(list, target, background);
    }
    void drawOver(const DrawList& list, const std::shared_ptr<Texture>& target, std::span<const PixelRect> regions,
                  Rgba8 background) override {
        if (countsDrawing)
            device->startCountingDrawing();
        const PictureWorkers::Pause pause;
        device->drawOver(list, target, regions, background);
    }
    void drawAhead(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        if (countsDrawing)
            device->startCountingDrawing();
        const PictureWorkers::Pause pause;
        device->drawAhead(list, target, background);
    }
    bool holds(const Texture& target) const override { return device->holds(target); }
    void present() override {
        const PictureWorkers::Pause pause;
        device->present();
    }
    void startFrame() override { device->startFrame(); }
    void expect(const std::shared_ptr<Texture>& texture) override { device->expect(texture); }
    bool hasReadied(const Texture& texture) const override { return device->hasReadied(texture); }
    bool bringUpToDate(const std::shared_ptr<Texture>& texture) override {
        const PictureWorkers::Pause pause;
        return device->bringUpToDate(texture);
    }
    void setFramesWatched(bool watched) override { device->setFramesWatched(watched); }
    DeviceWork lastFrameWork() const override { return device->lastFrameWork(); }
    UploadCost uploadCost() const override { return device->uploadCost(); }
    void failTakingFromWindow(int count) override { device->failTakingFromWindow(count); }
    void setFrameSize(std::optional<Vec2i> size) override {
        const PictureWorkers::Pause pause;
        device->setFrameSize(size);
    }
    std::optional<Vec2i> frameSize() const override { return device->frameSize(); }
    void failDrawingOffscreen(bool fail) override { device->failDrawingOffscreen(fail); }

private:
    std::unique_ptr<WindowDevice> device;
};

[[noreturn]] void failToOpen(const std::string& reason) {
    throwError<NotSupportedException>("There is no display to open a window on (" + reason + ").");
}

/// Keeps the video system running.
class Video {
public:
    Video() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        chooseDrawingThreads();
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            failToOpen(SDL_GetError());
        // Left to itself, SDL falls back on a window that nobody can see.
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
            SDL_Quit();
            failToOpen("neither X11 nor Wayland answers");
        }
        beforeHangUps = quitOnHangUp(); // last, as only a video system that stays is ended by the destructor
    }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    ~Video() {
        sigaction(SIGHUP, &beforeHangUps, nullptr);
        SDL_Quit();
    }

private:
    struct sigaction beforeHangUps {};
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
        if (drawsOnProcessors()) {
            besideDrawing.emplace();
            device = std::make_unique<DeviceBesideWorkers>(std::move(device));
        }
        SDL_StopTextInput();
        measure();
    }

    /// The device's frame size, which it drops when its driver cannot draw at it: the game is told the window's
    /// size then, and the pointer is placed in the window's pixels.
    Vec2i screenSize() const override { return device->frameSize().value_or(pixels); }
    Vec2i windowSize() const override { return pixels; }
    void setRenderResolution(std::optional<Vec2i> size) override {
        if (size)
            size = glm::max(*size, 1);
        device->setFrameSize(size);
    }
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
        if (hungUp) {
            hungUp = 0;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        for (SDL_Event event; SDL_PollEvent(&event);) {
            // A window that closes takes the keyboard with it, as an application that a phone ends has lost the
            // screen first: the game is told that the player looked away, and reminds them to come back.
            if (event.type == SDL_QUIT)
                events.push_back(HostEvent{.kind = Kind::FocusLost});
            if (auto translated = translate(event))
                events.push_back(std::move(*translated));
            // What follows a change of size waits in the queue for the next frame, which the screens will have laid
            // out for the new size first: until then a click lands on what was laid out for the old one, and its
            // place would be counted from the old window's bottom.
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                break;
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

    /// Into the pixels the game draws in, which a render resolution scales over the whole window.
    Vec2 toPixels(int x, int y) const {
        return Vec2(float(x) + 0.5f, float(points.y - y) - 0.5f) * Vec2(screenSize()) / Vec2(glm::max(points, 1));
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
    std::optional<BesideDrawingThreads> besideDrawing;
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
