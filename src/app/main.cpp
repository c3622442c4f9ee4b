#include "app/command_line.h"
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
bool play(const LaunchOptions& options) {
    Engine::Device& device = Engine::Device::instance();
    device.openDataFolder(options.dataFolder.empty() ? Engine::Device::defaultDataFolder() : options.dataFolder);
    Engine::Application& application = Engine::Application::instance();
    application.setHost(Engine::openWindow({.title = "Marchfall", .size = options.screenSize}));
    Engine::AudioListener::instance().setDevice(Engine::openSoundCard());
    startGame(options);
    application.run();
    return device.isRelaunchRequested();
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("Marchfall, an idle auto-battle role-playing game");
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;

    bool relaunch = false;
    int status = EXIT_SUCCESS;
    try {
        relaunch = play(commandLine.options());
    } catch (const std::exception& error) {
        fmt::print(stderr, "marchfall: {}\n", error.what());
        status = EXIT_FAILURE;
    }
    endGame();
    if (!relaunch)
        return status;

    std::fflush(nullptr);
    execv((Engine::Device::executableFolder() + "/marchfall").c_str(), argv);
    std::perror("marchfall: cannot start again");
    return EXIT_FAILURE;
}
