/*
 * Turns the text entries of boss patterns into spawns once their table has loaded. onLoadComplete
 * has each pattern rebuild its spawns from enemies, one BossSpawnInfo::parse per entry. A
 * malformed entry comes back as a FormatException, which is logged, so it costs only itself and
 * not the rest of the pattern.
 */
#include "game/info/boss_pattern_info.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Info {

BossSpawnInfo BossSpawnInfo::parse(std::string_view entry) {
    Command command;
    try {
        command = InfoUtil::parseCommand(entry);
    } catch (const ArgumentException& error) {
        // Rethrown as the one type that readSpawns catches; an ArgumentException would escape its
        // loop and end the reading of all patterns.
        throw FormatException(error.message());
    }
    if (isBlank(command.name))
        throw FormatException(fmt::format("'{}' names no enemy", entry));
    if (command.args.empty())
        return {std::move(command.name), std::nullopt};
    if (command.args.size() != 2)
        throw FormatException(fmt::format("the offset of '{}' needs two numbers", entry));
    const std::optional<float> x = tryParseFloat(command.args[0]);
    const std::optional<float> y = tryParseFloat(command.args[1]);
    if (!x || !y)
        throw FormatException(fmt::format("the offset of '{}' is no pair of numbers", entry));
    return {std::move(command.name), Engine::Vec2(*x, *y)};
}

void BossPatternInfo::readSpawns() {
    // Keeps a second call from doubling the list. Skipped entries close up: if the second of three
    // is bad, the third becomes spawns[1], so indices need not match enemies.
    spawns.clear();
    for (const std::string& entry : enemies) {
        try {
            spawns.push_back(BossSpawnInfo::parse(entry));
        } catch (const FormatException& error) {
            LogUtil::logError(fmt::format("BossPatternInfo '{}' leaves out an enemy: {}", key, error.message()));
        }
    }
}

void BossPatternInfo::Manager::onLoadComplete() {
    for (BossPatternInfo& pattern : mutableValues())
        pattern.readSpawns();
}

} // namespace Kelvo::Marchfall::Info
