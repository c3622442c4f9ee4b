/*
 * Turns the command line into run settings, plays one script with them and gives the outcome as
 * the exit status. Option values are taken as text and checked one after another, so a bad one
 * ends the program before a game is made. The script is read from a file or from the standard
 * input. What its commands print goes to the standard output, and the reason for a failure to the
 * standard error.
 */
#include "app/command_line.h"
#include "core/exception.h"
#include "core/io/files.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/scene/component_type.h"
#include "playtest/script.h"

#include <iostream>
#include <sstream>

namespace {

int refuse(const std::string& reason) {
    std::cerr << "playtest: " << reason << '\n';
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Playtest;

    std::string seedText = "1", clockText = "2027-01-04T12:00:00Z", start = "game", log = "warnings", tolerate, path;
    CommandLine commandLine("Plays Marchfall by a script, without a window and in virtual time");
    commandLine.add("--seed", seedText, "Seeds the game's chances");
    commandLine.add("--clock", clockText, "The time at the start, such as " + clockText);
    commandLine.add("--start", start, "'game', or 'empty' for an empty scene in which to show templates");
    commandLine.add("--log", log, "'warnings', which includes errors, or 'all'");
    commandLine.add("--tolerate", tolerate,
                    "Errors that begin with one of these texts, separated by '|', are printed but fail no step");
    commandLine.add("script", path, "The commands, one a line; - is the standard input");
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;

    const std::optional<std::int64_t> seed = tryParseLong(seedText);
    const std::optional<DateTime> clock = DateTime::tryParse(clockText);
    // When several of these values are bad, only the first is named, in the order seed, clock,
    // start.
    if (!seed || !clock || (start != "game" && start != "empty"))
        return refuse("bad value for " + std::string(!seed ? "--seed" : !clock ? "--clock" : "--start"));
    RunSettings settings{commandLine.options(), static_cast<std::uint64_t>(*seed), *clock};
    if (log != "warnings" && log != "all")
        return refuse("bad value for --log");
    settings.logsAll = log == "all";
    // An empty text begins every error and would tolerate them all, so "a||b" must yield just the
    // two prefixes a and b.
    for (const std::string& text : split(tolerate, '|')) {
        if (!text.empty())
            settings.toleratedErrors.push_back(text);
    }
    if (start == "empty")
        settings.start = [](const LaunchOptions&) { registerComponents(Engine::ComponentRegistry::instance()); };

    // Read whole and at once, so that a folder or a device named as the script is refused rather than played as
    // nothing.
    std::istringstream file;
    // A file may hold up to 64 MiB. With "-" the path still serves as the script's name in
    // failures, as in "-:3: back".
    if (path != "-") {
        try {
            file.str(Files::readText(path, 64 << 20));
        } catch (const Exception& error) {
            return refuse(error.message());
        }
    }
    const std::optional<std::string> failure = playScript(path == "-" ? std::cin : file, path, settings, std::cout);
    return failure ? refuse(*failure) : EXIT_SUCCESS;
}
