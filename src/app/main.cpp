/*
 * Runs the program from command line to exit status, and replaces the process with a fresh one
 * when the game asks for that. `main` reads the options, sets the logging and calls `play`, which
 * opens the data folder, window and sound card, starts the game and stays in its loop until it
 * ends. `endGame` follows whether `play` returned or threw.
 */
#include "app/command_line.h"
#include "app/frame_time_log.h"
#include "app/virtual_time_host.h"
#include "core/log.h"
#include "engine/application.h"
#include "engine/device/device.h"
#include "engine/host/sound_card.h"
#include "engine/host/window_host.h"

#include <cstdio>
#include <fmt/core.h>
#include <unistd.h>

namespace {

using namespace Kelvo::Marchfall;

/// Answers whether the game asked to be started again.
bool play(const LaunchOptions& options, const std::string& frameTimesFile) {
    Engine::Device& device = Engine::Device::instance();
    device.openDataFolder(options.dataFolder.empty() ? Engine::Device::defaultDataFolder() : options.dataFolder);
    Engine::Application& application = Engine::Application::instance();
    std::unique_ptr<Engine::Host> window = Engine::openWindow({.title = "Marchfall", .size = options.screenSize});
    // A recorded session is played in the replay's own time, so that the replay ends where it did.
    if (!options.recordFile.empty())
        window = std::make_unique<VirtualTimeHost>(std::move(window));
    // The host must be set before `startGame` and the frame time log, which both work through it.
    application.setHost(std::move(window));
    Engine::AudioListener::instance().setDevice(Engine::openSoundCard());
    startGame(options);
    if (!frameTimesFile.empty())
        FrameTimeLog::instance().start(frameTimesFile);
    application.run();
    return device.isRelaunchRequested();
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("Marchfall, an idle auto-battle role-playing game");
    std::string log = "warnings";
    commandLine.add("--log", log, "'warnings', which includes errors, or 'all', which adds the game's running notes");
    std::string frameTimes;
    commandLine.add("--frame-times", frameTimes, "Appends how long each frame shown took, and where, to this file");
    // Tests whether there is a status, not its value, so a status of 0 ends the program too.
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    if (log != "warnings" && log != "all") {
        fmt::print(stderr, "marchfall: --log is 'warnings' or 'all'\n");
        return EXIT_FAILURE;
    }
    if (log == "warnings") { // the running notes would bury what a player should see
        // Takes the loggers out by putting an empty set in, then puts them back without the one
        // for running notes.
        ZuEngine::LogUtil::Loggers loggers = ZuEngine::LogUtil::setLoggers({});
        loggers.logger = nullptr;
        ZuEngine::LogUtil::setLoggers(std::move(loggers));
    }

    bool relaunch = false;
    int status = EXIT_SUCCESS;
    try {
        relaunch = play(commandLine.options(), frameTimes);
    } catch (const std::exception& error) {
        fmt::print(stderr, "marchfall: {}\n", error.what());
        status = EXIT_FAILURE;
    }
    // Comes before `execv`, which runs no destructors. `relaunch` is still false if `play` threw,
    // so a failure is returned below and never starts the game again.
    endGame();
    if (!relaunch)
        return status;

    // Buffered output would be lost with the process image that `execv` replaces.
    std::fflush(nullptr);
    // Passes the same arguments on, and returns only if it failed.
    execv((Engine::Device::executableFolder() + "/marchfall").c_str(), argv);
    std::perror("marchfall: cannot start again");
    return EXIT_FAILURE;
}
