#pragma once

#include <string>

// Each throws when the game could not read the string. They need the tables, but no player.

namespace ContentTools {

void checkItem(const std::string& text);
/// An item, or the roll of a pool.
void checkDrop(const std::string& text);
/// An item, or "Optional(chance,item)".
void checkStageDrop(const std::string& text);
void checkCondition(const std::string& text);
void checkObjective(const std::string& text);
void checkTrigger(const std::string& text);
void checkAction(const std::string& text);

} // namespace ContentTools
