#pragma once

#include "engine/host.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "game/info/namespaces.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// Writes what the player does as a play script (docs/playtest.md), so that a session played by hand can be played
/// again without a window: taps and holds on the object under the pointer, named as scripts name it, drags from one
/// object onto another, swipes that scroll, the wheel, the keys that scripts know and typed text, with the time between
/// them as waits.
///
/// The script is timed in the frames that `playtest` takes for each of its commands, so that a session replays frame
/// for frame to the same save: the window plays in virtual time too while it records (`VirtualTimeHost`). The game's
/// chances are seeded anew, and the script's first lines tell the seed, the clock and the screen to replay it with; its
/// last waits up to where the session ended. What lands on no object, such as a drag across the battlefield, is left
/// out, and so is time spent paused.
class SessionRecorder {
public:
    static SessionRecorder& instance();
    static bool hasInstance();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;
    SessionRecorder();

    /// Before the game's scene is loaded, so that each press is named before anything has answered it. The first lines
    /// name the settings file that the game was started with, if any, for the replay. Throws an `IOException` when the
    /// file cannot be written.
    void start(const std::string& file, const std::string& settingsFile = {});
    ~SessionRecorder();

private:
    struct Press {
        std::int64_t frame = 0;
        Engine::Vec2 at{};
        std::string path;
        /// What takes a drag that begins here, or else what the press works on; and whether a drag moves it itself,
        /// as a list that scrolls or a slider does.
        Engine::Handle<Engine::SceneObject> source;
        bool dragMovesSource = false;
        /// The clock at the end of each frame from the one before the press on.
        std::vector<double> ends;
        /// The clock at the end of the frame before the pointer first strayed beyond the drag threshold.
        std::optional<double> strayedAfter;

        double endOf(std::int64_t frameNumber) const { return ends.at(frameNumber - frame + 1); }
    };

    void step();
    void take(const Engine::HostEvent& event);
    void release(const Engine::HostEvent& event);
    /// Writes the wait since the end of what was written before, then `command`, which `playtest` plays in `frames`
    /// frames from `startFrame` on. A gesture brings the clock of its frames along.
    void write(const std::string& command, std::int64_t startFrame, std::int64_t frames,
               const Press* gesture = nullptr);
    double endOf(std::int64_t frameNumber, const Press* gesture) const;
    void line(const std::string& text);

    std::ofstream out;
    std::string fileName;
    bool failed = false;
    std::unique_ptr<Registration> frameWatch; // by pointer, so that this header needs only the token's name

    std::int64_t frame = 0;
    double now = 0;      // the clock at the end of the frame being played
    double previous = 0; // and of the one before
    double beforePrevious = 0;
    // The last frame that the commands written so far take in `playtest`, and the clock at its end. Its first frame
    // is the game's first, which `playtest` plays on its own.
    std::int64_t coveredUntil = 1;
    double coveredTime = 0;
    std::optional<Press> press;
};

} // namespace Kelvo::Marchfall
