#pragma once

#include "playtest/player.h"

/// What a script does and asks past the screens.
namespace Playtest::Shortcuts {

/// Waits for the home screen over a running battle, and closes the popups that come up on the way.
void reachHome(GameRun& game, Player& player);

void give(const std::string& itemString);
/// At least that amount of a stack, or that hero.
bool has(const std::string& itemString);
void count(const std::string& featureId, int times);

/// As "<world>-<stage>".
std::string currentStage();
/// Counts every earlier stage as won, and goes to that one.
void clearStagesBefore(const std::string& stageName);

/// Starts the current stage's boss fight at once.
void fightBoss();

void goTo(const std::string& stateName, const std::vector<std::string>& arguments);
void save(GameRun& game);

} // namespace Playtest::Shortcuts
