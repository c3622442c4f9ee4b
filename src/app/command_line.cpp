/*
 * Reads the command line into the options. Callers first declare arguments of their own with add,
 * then call parse, which returns an exit code when the program should end and nothing when it
 * should go on.
 */
#include "app/command_line.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/device/device.h"

#include <CLI/CLI.hpp>

namespace Kelvo::Marchfall {

void CommandLine::add(std::string name, std::string& value, std::string help) {
    // Only the address of `value` is kept: the caller's variable must live until parse, which
    // writes into it.
    extras.push_back({std::move(name), &value, std::move(help)});
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
    CLI::App app(description);
    std::string size;
    app.set_version_flag("--version", Engine::Device::applicationVersion);
    app.add_option("--data-dir", options_.dataFolder, "Where the save and the preferences are kept")
        ->type_name("DIR")
        ->check([](const std::string& text) { return isBlank(text) ? "the data folder must be named" : ""; });
    app.add_option("--size", size, "The size of the picture, such as 540x960")
        ->type_name("WxH")
        ->check([](const std::string& text) { return parseScreenSize(text) ? "" : "expected a size such as 540x960"; });
    app.add_option("--settings", options_.settingsFile, "Replaces the packaged settings")->check(CLI::ExistingFile);
    app.add_flag("--combat-test", options_.combatTest, "Opens the combat test scene, where developers stage fights");
    app.add_option("--record", options_.recordFile, "Writes what the player does as a play script, for playtest")
        ->type_name("FILE");
    // A name without a leading dash is positional, and only those are required.
    for (const Extra& extra : extras)
        app.add_option(extra.name, *extra.value, extra.help)->required(!extra.name.starts_with('-'));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Requests for help or the version arrive here too; exit prints what is due and returns 0
        // for them.
        return app.exit(error);
    }
    options_.screenSize = parseScreenSize(size);
    return std::nullopt;
}

std::optional<Engine::Vec2i> parseScreenSize(std::string_view text) {
    // A part that is no number becomes 0 and so fails the range. 540x960 equals its clamped self
    // and is kept, while 32x960 clamps to 64x960 and is refused.
    const Engine::Vec2i size(tryParseInt(before(text, 'x')).value_or(0), tryParseInt(after(text, 'x')).value_or(0));
    return size == glm::clamp(size, 64, 8192) ? std::optional(size) : std::nullopt;
}

} // namespace Kelvo::Marchfall
