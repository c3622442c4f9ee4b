#pragma once

#include "playtest/game_run.h"

#include <iosfwd>

namespace Playtest {

/// Starts the game, carries out the commands (docs/playtest.md) as they are read, and quits it. What they print goes to
/// `output`. Answers nothing if all went well, or else "name:line: command: reason" for the first failure.
std::optional<std::string> playScript(std::istream& script, const std::string& name, RunSettings settings,
                                      std::ostream& output);

} // namespace Playtest
