#include "app/session_recorder.h"

#include "app/shown_objects.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "engine/application.h"
#include "engine/frame_clock.h"
#include "engine/input/event_system.h"
#include "engine/input/events.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <filesystem>
#include <fmt/core.h>
#include <iomanip>
#include <random>
#include <sstream>

namespace Kelvo::Marchfall {

using Engine::EventSystem;
using Engine::HostEvent;
using Engine::SceneObject;
using Engine::Vec2;
using Kind = HostEvent::Kind;

namespace {

// What `playtest` takes for its commands: its frames last a 60th of a second, a tap is the press, the release and a
// frame after, a key its press and its release, and a drag its press, twelve steps, the release and a frame after.
constexpr double replayFrameSeconds = 1.0 / 60;
constexpr std::int64_t tapFrames = 3;
constexpr std::int64_t keyFrames = 2;
constexpr std::int64_t dragFrames = 15;

/// The frames that `playtest` plays for a wait of `seconds` as it is written in the script: it takes a frame's time
/// off what is left until less than a microsecond is.
std::int64_t replayFrames(const std::string& seconds) {
    std::int64_t frames = 0;
    double left = std::stod(seconds);
    while (left >= 1e-6) {
        left -= replayFrameSeconds;
        ++frames;
    }
    return frames;
}

/// Seconds as a script writes them, to the microsecond, which is finer than the frames `playtest` rounds them to.
std::string secondsText(double seconds) {
    std::string text = fmt::format("{:.6f}", std::max(seconds, 0.0));
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

/// The instant to the tick, as `--clock` reads it.
std::string clockText(DateTime instant) {
    const std::int64_t ticks = instant.timeOfDay().ticks() % TimeSpan::ticksPerSecond;
    return fmt::format("{}.{:07}Z", instant.toString("yyyy-MM-ddTHH:mm:ss"), ticks);
}

/// A word of a script, in double quotes when it would not be one otherwise.
std::string word(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\"#") == std::string::npos)
        return text;
    std::ostringstream quoted;
    quoted << std::quoted(text);
    return quoted.str();
}

template <class... Handlers>
const SceneObject* nearestWith(const SceneObject* object) {
    for (; object; object = object->parent()) {
        if ((object->getComponent<Handlers>() || ...))
            return object;
    }
    return nullptr;
}

/// What a press at the point works on: the nearest object on the way up from the hit one that takes presses, clicks
/// or drags, or the hit one itself.
const SceneObject* pressedAt(Vec2 point) {
    const SceneObject* hit = EventSystem::instance().hitTest(point);
    const SceneObject* control =
        nearestWith<Engine::IPointerClickHandler, Engine::IPointerDownHandler, Engine::IBeginDragHandler>(hit);
    return control ? control : hit;
}

enum class Reach { Press, Any };

/// Whether `path`, in a script, names `object`: the first of its objects that a press can reach, or the first at all.
bool names(const std::string& path, const SceneObject& object, Reach reach) {
    for (const SceneObject* shown : findShown(path)) {
        if (reach == Reach::Any || EventSystem::instance().reachablePoint(*shown))
            return shown == &object;
    }
    return false;
}

bool isPlainStep(const std::string& name) {
    return !name.empty() && name.find_first_of("/[") == std::string::npos;
}

std::string pathTo(const SceneObject& object, Reach reach) {
    const std::string& name = object.name();
    if (!isPlainStep(name))
        return {};
    if (names(name, object, reach))
        return name;
    for (const SceneObject* ancestor = object.parent(); ancestor; ancestor = ancestor->parent()) {
        std::string path = ancestor->name() + "/" + name;
        if (isPlainStep(ancestor->name()) && names(path, object, reach))
            return path;
    }
    const std::vector<SceneObject*> same = findShown(name);
    const auto place = std::find(same.begin(), same.end(), &object);
    return place == same.end() ? std::string() : fmt::format("{}[{}]", name, place - same.begin() + 1);
}

} // namespace

SessionRecorder::SessionRecorder() : frameWatch(std::make_unique<Registration>()) {}

void SessionRecorder::start(const std::string& file, const std::string& settingsFile) {
    out.open(file, std::ios::trunc);
    if (!out)
        throwError<IOException>("Cannot write the session to " + file);
    fileName = file;

    // A seed of its own, so that the replay can have the same chances.
    std::random_device entropy;
    const std::uint32_t seed = entropy();
    Random::instance().seed(seed);
    const Engine::Vec2i size = Engine::Application::instance().screenSize();
    line("# Recorded by the game. Replay it on a copy of the data folder as it was at the start:");
    // The settings too, which change how the game starts and plays; by a path that holds wherever the replay runs.
    const std::string settings =
        settingsFile.empty() ? "" : " --settings " + word(std::filesystem::absolute(settingsFile).string());
    line(fmt::format("# playtest --seed {} --clock {} --size {}x{} --data-dir COPY{} {}", seed,
                     clockText(DeviceClock::instance().utcNow()), size.x, size.y, settings, word(file)));
    *frameWatch = Engine::Application::instance().addSystem(Engine::Phase::Input, [this] { step(); });
}

SessionRecorder::~SessionRecorder() {
    if (!out.is_open())
        return;
    // The replay runs as long as the session did after its last command, so that the game quits in the same state.
    if (frame > coveredUntil && now - coveredTime > 1e-6)
        line("wait " + secondsText(now - coveredTime));
}

void SessionRecorder::step() {
    ++frame;
    beforePrevious = previous;
    previous = now;
    now = Engine::FrameClock::instance().unscaledTime;
    if (frame == coveredUntil)
        coveredTime = now;
    if (press)
        press->ends.push_back(now);
    for (const HostEvent& event : Engine::Application::instance().inputEvents()) {
        if (event.pointerId == 0)
            take(event);
    }
}

void SessionRecorder::take(const HostEvent& event) {
    switch (event.kind) {
    case Kind::PointerDown:
        press.reset();
        if (const SceneObject* pressed = pressedAt(event.position)) {
            std::string path = pathTo(*pressed, Reach::Press);
            if (path.empty())
                break;
            const SceneObject* dragged =
                nearestWith<Engine::IDragHandler>(EventSystem::instance().hitTest(event.position));
            press = Press{.frame = frame,
                          .at = event.position,
                          .path = std::move(path),
                          .source = const_cast<SceneObject*>(dragged ? dragged : pressed),
                          .dragMovesSource = dragged && (dragged->getComponent<Engine::ScrollRect>() ||
                                                         dragged->getComponent<Engine::TrackWidget>()),
                          .ends = {previous, now}};
        }
        break;
    case Kind::PointerMove:
        if (press && !press->strayedAfter &&
            glm::distance(event.position, press->at) > EventSystem::instance().dragThreshold())
            press->strayedAfter = previous;
        break;
    case Kind::PointerUp: release(event); break;
    case Kind::PointerLeave:
        if (press && !press->strayedAfter)
            press.reset(); // a press that left the window reaches nothing
        break;
    case Kind::Wheel: {
        const SceneObject* wheeled =
            nearestWith<Engine::IScrollHandler>(EventSystem::instance().hitTest(event.position));
        if (const std::string path = wheeled ? pathTo(*wheeled, Reach::Press) : ""; !path.empty())
            write(fmt::format("wheel {} {}", word(path), event.wheel.y), frame, 1);
        break;
    }
    case Kind::KeyDown:
        if (event.isRepeat)
            break;
        if (event.key == Engine::Key::Escape)
            write("back", frame, keyFrames);
        else if (event.key == Engine::Key::Enter)
            write("key enter", frame, keyFrames);
        else if (event.key == Engine::Key::Backspace)
            write("key backspace", frame, keyFrames);
        break;
    case Kind::Text:
        if (!event.text.empty())
            write("type " + word(event.text), frame, 1);
        break;
    default: break;
    }
}

void SessionRecorder::release(const HostEvent& event) {
    if (!press)
        return;
    const Press pressed = *std::exchange(press, std::nullopt);
    const double pressEnd = pressed.endOf(pressed.frame);
    if (!pressed.strayedAfter) {
        // A click can press and release in one frame, where a tap releases in the frame after: that tap begins a
        // frame early, so that what the release does happens in the same frame. A press released later is a hold
        // of its length, however short, for the same reason.
        if (pressed.frame == frame)
            return write("tap " + word(pressed.path), pressed.frame - 1, tapFrames, &pressed);
        const double held = previous - pressEnd;
        if (held < 1e-6)
            return write("tap " + word(pressed.path), pressed.frame, tapFrames, &pressed);
        const std::string seconds = secondsText(held);
        return write(fmt::format("hold {} {}", word(pressed.path), seconds), pressed.frame,
                     tapFrames + replayFrames(seconds), &pressed);
    }

    // A drag that scrolls or slides what it began on is a swipe by as many pixels. Any other is a drag onto the
    // first object under the release that is not part of what took the drag.
    std::string targetPath;
    if (!pressed.dragMovesSource) {
        for (const SceneObject* under : EventSystem::instance().hitTestAll(event.position)) {
            if (!pressed.source || !under->isWithin(*pressed.source)) {
                targetPath = pathTo(*under, Reach::Any);
                break;
            }
        }
    }
    if (targetPath.empty()) {
        const Vec2 way = event.position - pressed.at;
        return write(fmt::format("swipe {} {:.0f} {:.0f}", word(pressed.path), way.x, -way.y), pressed.frame,
                     dragFrames, &pressed);
    }
    const double rested = *pressed.strayedAfter - pressEnd; // as a long press, before it moves
    const std::string seconds = secondsText(rested);
    write(fmt::format("drag {} {}{}", word(pressed.path), word(targetPath), rested > 1e-6 ? " " + seconds : ""),
          pressed.frame, dragFrames + replayFrames(seconds), &pressed);
}

void SessionRecorder::write(const std::string& command, std::int64_t startFrame, std::int64_t frames,
                            const Press* gesture) {
    std::int64_t begin = startFrame;
    if (begin > coveredUntil) {
        const double waited = endOf(begin - 1, gesture) - coveredTime;
        if (waited > 1e-6)
            line("wait " + secondsText(waited));
    } else {
        begin = coveredUntil + 1; // it began while the one before was still playing: the replay runs a little late
    }
    line(command);
    coveredUntil = begin + frames - 1;
    // A gesture that outlasted its replay leaves the time since the end of what the replay plays to the next wait.
    if (coveredUntil <= frame)
        coveredTime = endOf(coveredUntil, gesture);
}

double SessionRecorder::endOf(std::int64_t frameNumber, const Press* gesture) const {
    if (frameNumber >= frame)
        return now;
    if (frameNumber == frame - 1)
        return previous;
    if (frameNumber == frame - 2)
        return beforePrevious;
    return gesture && frameNumber >= gesture->frame - 1 ? gesture->endOf(frameNumber) : previous;
}

void SessionRecorder::line(const std::string& text) {
    out << text << '\n';
    out.flush();
    if (!out && !std::exchange(failed, true))
        LogUtil::logWarning("The session can no longer be written to " + fileName);
}

ZU_SINGLETON_ACCESSORS(SessionRecorder)

} // namespace Kelvo::Marchfall
