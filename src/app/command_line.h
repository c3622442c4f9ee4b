#pragma once

#include "app/game.h"

#include <string_view>
#include <vector>

namespace Kelvo::Marchfall {

/// The options of the game, and any that a tool adds to them.
class CommandLine {
public:
    explicit CommandLine(std::string description) : description(std::move(description)) {}

    /// A name without dashes is a required positional argument. `value` must outlive `parse`.
    void add(std::string name, std::string& value, std::string help);
    /// Answers the exit status when the program is not to go on: after the help text, or a mistake.
    std::optional<int> parse(int argc, char** argv);

    const LaunchOptions& options() const { return options_; }

private:
    struct Extra {
        std::string name;
        std::string* value;
        std::string help;
    };

    std::string description;
    std::vector<Extra> extras;
    LaunchOptions options_;
};

/// Reads "540x960".
std::optional<Engine::Vec2i> parseScreenSize(std::string_view text);

} // namespace Kelvo::Marchfall
