#pragma once

#include "app/game.h"
#include "core/time/date_time.h"
#include "engine/device/device.h"
#include "engine/host.h"
#include "engine/render/draw_list.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZuEngine::LogUtil {
struct Loggers;
}

namespace Playtest {

using namespace ZuGameEngine;
using namespace Kelvo::Marchfall;

struct RunSettings {
    LaunchOptions launch; ///< Without a data folder, an empty one is used and removed afterwards.
    std::uint64_t seed = 1;
    DateTime clock;
    std::function<void(const LaunchOptions&)> start = startGame;
    bool logsAll = false; ///< Otherwise only warnings and errors are printed.
    /// Errors that begin with one of these are printed but fail nothing, all through the run.
    std::vector<std::string> toleratedErrors;
};

/// The game, without a window and in virtual time. Any error that it logs fails the step during which it happened.
class GameRun {
public:
    explicit GameRun(RunSettings settings);
    ~GameRun();

    void start();
    /// Quits in the orderly way. The clock, the data folder, the screen and the network stay for the next start.
    void stop();

    /// Also starts the game again if it asks for that.
    void runFrame();
    void runFor(double seconds);
    /// Runs frames until `condition` holds, for at most that many seconds.
    bool runUntil(const std::function<bool()>& condition, double seconds);
    /// Moves the device's clock and nothing else.
    void skipTime(double seconds);
    /// Throws for the first error logged since the last call that neither the settings nor `toleratedError` let pass.
    void checkLog();
    /// An error that begins with this is printed but fails nothing; empty for none.
    std::string toleratedError;

    Engine::WindowlessHost& host();
    std::uint64_t seed() const { return settings.seed; }
    void setFrameRate(double framesPerSecond);
    void setScreenSize(Engine::Vec2i size);
    /// Cuts the device off the network, or gives it back; the machine stays so when the game starts again.
    void setNetwork(bool reachable);
    /// Whether each frame also builds its triangles, as it would in a window.
    void setDrawing(bool on) { isDrawing = on; }
    /// Every that many frames drawn, the screen's drawing, whose views copy what did not change from the frame before,
    /// is compared with one from scratch, and any difference in what a device is given for it fails the step, naming
    /// what drew the first triangle at which they differ (`compareDrawings`), as does a copy left uncut around a cover
    /// that the drawing from scratch cuts around; 0 for never.
    void setCheckingCopies(int everyFrames) { copyCheckInterval = everyFrames; }
    struct CopyChecks {
        int compared = 0;
        /// Those left out as they made do with pictures or letters still to come, or as a cache moved its pictures
        /// between the two drawings.
        int leftOut = 0;
    };
    CopyChecks copyChecks() const { return {copiesCompared, copiesLeftOut}; }

    /// How long each frame since the last call really took, in milliseconds.
    std::vector<float> takeFrameTimes() { return std::exchange(frameTimes, {}); }

private:
    void noteError(std::string_view message);
    void checkCopiedDrawing();

    RunSettings settings;
    Engine::Device scratch; // lends its temporary folder
    std::unique_ptr<LogUtil::Loggers> previousLoggers;
    double frameDuration = 1.0 / 60;
    int launchCount = 0;
    bool isRunning = false;
    bool isDrawing = false;
    std::optional<bool> reachability; ///< the device's own while unset
    int copyCheckInterval = 0;
    int framesToCopyCheck = 0;
    int copiesCompared = 0;
    int copiesLeftOut = 0;
    Engine::DrawList copiedFrame; ///< kept for its memory
    std::vector<float> frameTimes;

    std::mutex errorMutex; // workers log too
    /// The errors logged since the last check, up to a few: the first that is not tolerated fails the step.
    std::vector<std::string> errors;
};

} // namespace Playtest
