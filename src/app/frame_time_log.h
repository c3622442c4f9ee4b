#pragma once

#include "app/processor_load.h"
#include "game/info/namespaces.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// Writes a line for every frame that the window shows, so that a developer can see which frames came late and where
/// the game was then. A line holds, tab-separated: the milliseconds since the frame shown before, the milliseconds
/// from the frame's start to the end of showing it, of which so many went to the render device's drawing and so many
/// to showing the frame, then the game state, the stage and the popup in front, and what the render device did for
/// the frame (`Engine::DeviceWork`: its uploads and the pixels they brought, those after the texture was drawn from,
/// the textures it made and the milliseconds that took, the milliseconds it went on working after showing the frame,
/// the targets, batches and vertices it drew, and the pixels it filled, of which so many were of scaled pictures and
/// so many not opaque), how the processors were shared since the frame before (`ProcessorLoad`), the milliseconds that
/// the device's calls bringing pixels across took, and last the page faults of the program's threads other than the
/// frame's own, whose faults come before (`ProcessorLoad::faults`). A frame counts as
/// shown when the device showed it, before any work of the device for later frames, which delays only the next frame's
/// start. The first line of a launch names the columns, after a "#" line; a launch that starts the program again
/// appends to the same file.
///
/// The file is written through a buffer that is emptied about once a second, so that a script can follow it while
/// the game runs.
class FrameTimeLog {
public:
    static FrameTimeLog& instance();
    static bool hasInstance();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;
    FrameTimeLog();

    /// Throws an `IOException` when the file cannot be written.
    void start(const std::string& file);
    ~FrameTimeLog();

private:
    using Clock = std::chrono::steady_clock;

    void beginFrame();
    void endFrame();
    static std::string whereTheGameIs();

    std::ofstream out;
    // Both by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> frameStart;
    std::unique_ptr<Registration> frameEnd;
    ProcessorLoadReader processorLoad;
    Clock::time_point started;
    Clock::time_point lastShown;
    Clock::time_point lastFlush;
    bool hasShown = false;
};

} // namespace Kelvo::Marchfall
